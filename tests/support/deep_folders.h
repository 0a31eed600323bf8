#pragma once

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tagskop::testing {

// Folders nested so deep that the path of the last is longer than the
// system takes, made and removed through the folders' descriptors.
class DeepFolders {
public:
    // depth folders of 200-byte names below root.
    DeepFolders(const std::string& root, std::size_t depth) : name_(200, 'd')
    {
        descriptors_.push_back(::open(root.c_str(), O_RDONLY | O_DIRECTORY));
        for (std::size_t i = 0; i < depth && descriptors_.back() >= 0; ++i) {
            ::mkdirat(descriptors_.back(), name_.c_str(), 0700);
            descriptors_.push_back(::openat(descriptors_.back(), name_.c_str(), O_RDONLY | O_DIRECTORY));
        }
    }
    ~DeepFolders()
    {
        for (std::size_t i = descriptors_.size(); i-- > 1;) {
            ::close(descriptors_[i]);
            ::unlinkat(descriptors_[i - 1], name_.c_str(), AT_REMOVEDIR);
        }
        ::close(descriptors_.front());
    }
    bool Made() const { return descriptors_.back() >= 0; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::vector<int> descriptors_;
};

// Enough of them that the deepest path is longer than any the system takes.
inline constexpr std::size_t kTooDeep = 4200 / 201 + 1;

} // namespace tagskop::testing
