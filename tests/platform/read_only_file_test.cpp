#include "platform/read_only_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tagskop {
namespace {

// Whether another process could take an exclusive lock on path right now.
bool AnotherProcessCanLock(const std::string& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ReadOnlyFile, FirstOpenSharesWithNobodyAndPositionedReadsStopAtTheEnd)
{
    testing::TempDir dir;
    const std::string path = dir.Write("a.tif", {1, 2, 3, 4, 5});
    {
        OpenFailure failure;
        std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, failure);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Size(), 5);
        EXPECT_FALSE(AnotherProcessCanLock(path));

        std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
        EXPECT_EQ(file->ReadAt(3, buffer), 2u);
        EXPECT_EQ(buffer[0], 4);
        EXPECT_EQ(buffer[1], 5);
        EXPECT_EQ(file->ReadAt(5, buffer), 0u);
        EXPECT_EQ(file->ReadAt(0xFFFFFFFFu, buffer), 0u);
        EXPECT_EQ(ReadZeroFilled(*file, 4, buffer), 1u);
        EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{5, 0, 0, 0}));
    }
    EXPECT_TRUE(AnotherProcessCanLock(path));
}

TEST(ReadOnlyFile, OpensOnlyRegularFilesAndSaysWhyNot)
{
    testing::TempDir dir;
    const struct {
        std::string path;
        int systemError;
        const char* text;
    } cases[] = {
        {dir.Path(), 0, "not a regular file"},
        {"/dev/zero", 0, "not a regular file"},
        {dir.Path() + "/missing", ENOENT, "No such file or directory"},
        {dir.Path() + "/missing/below", ENOENT, "No such file or directory"},
        {std::string(5000, 'a'), ENAMETOOLONG, "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        OpenFailure failure{-1};
        EXPECT_FALSE(ReadOnlyFile::Open(c.path, failure));
        EXPECT_EQ(failure.systemError, c.systemError);
        EXPECT_EQ(failure.Text(), c.text);
    }
}

// The query decides before anything is opened: a path it found to be a FIFO
// or a device is not opened, even where the path now names a regular file;
// one it could not make is opened, for the system's reason.
TEST(ReadOnlyFile, OpensWhatTheQueryFoundOrCouldNotAsk)
{
    testing::TempDir dir;
    const std::string regular = dir.Write("a.tif", {1, 2, 3});
    const std::string fifo = dir.Path() + "/pipe.tif";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto query = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? std::optional(info) : std::nullopt;
    };
    const struct {
        const char* name;
        std::string path;
        std::optional<struct stat> status;
        bool opened;
        const char* text;
    } cases[] = {
        {"regular", regular, query(regular), true, ""},
        {"not asked", regular, std::nullopt, true, ""},
        {"found a FIFO", regular, query(fifo), false, "not a regular file"},
        {"found a device", regular, query("/dev/zero"), false, "not a regular file"},
        {"missing, not asked", dir.Path() + "/missing", std::nullopt, false, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFailure failure{-1};
        const std::optional<ReadOnlyFile> file = ReadOnlyFile::OpenQueried(c.path, c.status, failure);
        EXPECT_EQ(file.has_value(), c.opened);
        if (!c.opened) {
            EXPECT_EQ(failure.Text(), c.text);
        }
    }
}

TEST(ReadOnlyFile, DescriptorIsNotInheritedByPrograms)
{
    testing::TempDir dir;
    const std::string path = dir.Write("a.tif", {});
    OpenFailure failure;
    std::optional<ReadOnlyFile> file = ReadOnlyFile::Open(path, failure);
    ASSERT_TRUE(file);
    int found = 0;
    for (const auto& link : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(link.path(), error) != path)
            continue;
        const int fd = std::stoi(link.path().filename().string());
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
        ++found;
    }
    EXPECT_EQ(found, 1);
}

} // namespace
} // namespace tagskop
