#include "cli/dump_output.h"

#include <cerrno>
#include <sys/uio.h>

namespace tagskop {

DumpOutput::DumpOutput(int descriptor) : descriptor_(descriptor)
{
    gathered_.reserve(kPieceSize);
}

void DumpOutput::Write(std::string_view text)
{
    if (gathered_.size() + text.size() < kPieceSize) {
        gathered_.append(text);
        return;
    }
    WriteOut(gathered_, text);
    gathered_.clear();
}

void DumpOutput::Flush()
{
    WriteOut(gathered_, {});
    gathered_.clear();
}

void DumpOutput::WriteOut(std::string_view first, std::string_view second)
{
    iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                       {const_cast<char*>(second.data()), second.size()}};
    iovec* next = pieces;
    int left = 2;
    while (!failed_ && left > 0) {
        if (next->iov_len == 0) {
            ++next;
            --left;
            continue;
        }
        const ssize_t n = ::writev(descriptor_, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            return;
        }
        auto written = static_cast<std::size_t>(n);
        while (left > 0 && written >= next->iov_len) {
            written -= next->iov_len;
            ++next;
            --left;
        }
        if (left > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + written;
            next->iov_len -= written;
        }
    }
}

} // namespace tagskop
