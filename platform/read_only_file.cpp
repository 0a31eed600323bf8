#include "platform/read_only_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tagskop {
namespace {

constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Opens path for reading; -1 unless it names a regular file, with failure
// saying why. size receives its length.
int OpenRegular(const std::string& path, std::int64_t& size, OpenFailure& failure)
{
    const int fd = ::open(path.c_str(), kOpenFlags);
    if (fd < 0) {
        failure.systemError = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failure.systemError = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        failure.systemError = 0;
        ::close(fd);
        return -1;
    }
    size = static_cast<std::int64_t>(info.st_size);
    return fd;
}

} // namespace

std::string OpenFailure::Text() const
{
    return systemError == 0 ? "not a regular file" : std::strerror(systemError);
}

std::optional<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, OpenFailure& failure)
{
    std::int64_t size = 0;
    int fd = OpenRegular(path, size, failure);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return ReadOnlyFile(fd, size);
        ::close(fd);
    }
    fd = OpenRegular(path, size, failure);
    if (fd >= 0)
        return ReadOnlyFile(fd, size);
    return std::nullopt;
}

std::optional<ReadOnlyFile> ReadOnlyFile::OpenQueried(const std::string& path, const std::optional<struct stat>& status,
                                                      OpenFailure& failure)
{
    if (status && !S_ISREG(status->st_mode)) {
        failure.systemError = 0;
        return std::nullopt;
    }
    return Open(path, failure);
}

ReadOnlyFile::ReadOnlyFile(int descriptor, std::int64_t size) : descriptor_(descriptor), size_(size) {}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_)
{
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n =
            ::pread(descriptor_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
        // A short read that reached the known end needs no second call to learn it.
        if (static_cast<std::int64_t>(offset + done) >= size_)
            break;
    }
    return done;
}

} // namespace tagskop
