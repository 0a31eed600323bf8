#include "cli/name_list.h"

#include <cerrno>
#include <unistd.h>

namespace tagskop {

bool NameList::Next(std::string& name)
{
    for (;;) {
        const std::size_t end = pending_.find('\0', searched_);
        if (end != std::string::npos) {
            name.assign(pending_, start_, end - start_);
            start_ = end + 1;
            searched_ = start_;
            return true;
        }
        if (atEnd_) {
            if (start_ == pending_.size())
                return false;
            name.assign(pending_, start_);
            start_ = pending_.size();
            searched_ = start_;
            return true;
        }
        searched_ = pending_.size();
        atEnd_ = !ReadMore();
    }
}

// Appends the next piece of the list to what is pending, after dropping the
// names already handed out; false at the end or on a failed read.
bool NameList::ReadMore()
{
    constexpr std::size_t kPiece = 64 * 1024;
    pending_.erase(0, start_);
    searched_ -= start_;
    start_ = 0;
    const std::size_t held = pending_.size();
    pending_.resize(held + kPiece);
    for (;;) {
        const ssize_t n = ::read(descriptor_, pending_.data() + held, kPiece);
        if (n < 0 && errno == EINTR)
            continue;
        pending_.resize(held + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n < 0)
            readError_ = errno;
        return n > 0;
    }
}

} // namespace tagskop
