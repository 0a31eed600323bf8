#include "cli/dump_output.h"

#include "cli/program_name.h"
#include "platform/program_messages.h"

#include <cerrno>
#include <cstring>
#include <sys/uio.h>

namespace tagskop {

DumpOutput::DumpOutput(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique_for_overwrite<char[]>(kPieceSize))
{
}

void DumpOutput::Write(std::string_view text)
{
    if (used_ + text.size() < kPieceSize) {
        std::memcpy(buffer_.get() + used_, text.data(), text.size());
        used_ += text.size();
        return;
    }
    WriteOut({buffer_.get(), used_}, text);
    used_ = 0;
}

DumpOutput::DumpOutput(CapturedOutput& capture) : DumpOutput(-1)
{
    capture_ = &capture;
}

void DumpOutput::Message(std::string_view text)
{
    Flush();
    if (capture_)
        capture_->pieces.push_back({true, std::string(text)});
    else
        WriteMessage(kDumpProgram, text);
}

void DumpOutput::Replay(const CapturedOutput& capture)
{
    for (const CapturedOutput::Piece& piece : capture.pieces) {
        if (piece.message)
            Message(piece.text);
        else
            Write(piece.text);
    }
}

char* DumpOutput::RoomAfterFlush(std::size_t size)
{
    Flush();
    if (size > capacity_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(size);
        capacity_ = size;
    }
    return buffer_.get();
}

void DumpOutput::Flush()
{
    WriteOut({buffer_.get(), used_}, {});
    used_ = 0;
}

void DumpOutput::WriteOut(std::string_view first, std::string_view second)
{
    if (capture_) {
        if (first.empty() && second.empty())
            return;
        if (capture_->pieces.empty() || capture_->pieces.back().message)
            capture_->pieces.push_back({false, {}});
        capture_->pieces.back().text.append(first).append(second);
        return;
    }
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
            failureReason_ = n < 0 ? errno : EIO;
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
