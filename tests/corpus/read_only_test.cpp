#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagskop {
namespace {

std::vector<std::uint8_t> Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct timespec ModificationTime(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

// The dump only reads: bytes and times stay as they were, and the file is
// only ever opened for reading (inotify sees each open closed without write).
TEST(ReadOnly, AnalysisChangesNothingAndOpensForReadingOnly)
{
    testing::TiffBuilder tiff(ByteOrder::Big);
    tiff.AppendDirectory({tiff.Short(0x0100, 64), tiff.Short(0x0103, 5), tiff.AtOffset(0x011A, 5, 1, 8)});
    testing::TempDir dir;
    const std::string path = dir.Write("scan.tif", tiff.Bytes());
    testing::SetModificationTime(path, testing::kWrittenAt);
    const std::vector<std::uint8_t> before = Contents(path);
    const struct timespec writtenBefore = ModificationTime(path);

    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, path.c_str(), IN_ALL_EVENTS), 0);

    const testing::ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, {path, path});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    int opens = 0, closedWithoutWrite = 0, changes = 0;
    alignas(struct inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watcher, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(at);
            opens += (event->mask & IN_OPEN) != 0;
            closedWithoutWrite += (event->mask & IN_CLOSE_NOWRITE) != 0;
            changes += (event->mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE)) != 0;
            at += sizeof(struct inotify_event) + event->len;
        }
    }
    ::close(watcher);

    EXPECT_EQ(Contents(path), before);
    const struct timespec writtenAfter = ModificationTime(path);
    EXPECT_EQ(writtenAfter.tv_sec, writtenBefore.tv_sec);
    EXPECT_EQ(writtenAfter.tv_nsec, writtenBefore.tv_nsec);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(closedWithoutWrite, 2);
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace tagskop
