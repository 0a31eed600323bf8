// A worker's own table of file descriptors: what it opens is its own, what
// the process had stays open to it, and the other threads' are untouched.
#include "platform/thread_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace tagskop {
namespace {

bool IsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(ThreadDescriptors, OpenedInTheThreadStayItsOwn)
{
    const int before = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(before, 0);
    int opened = -1;
    bool own = false;
    bool beforeOpenThere = false;
    bool closedThere = false;
    std::thread worker([&] {
        own = UseOwnDescriptorTable();
        if (!own)
            return;
        beforeOpenThere = IsOpen(before);
        opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        closedThere = ::close(before) == 0;
    });
    worker.join();
    if (!own) {
        ::close(before);
        GTEST_SKIP() << "the system keeps the descriptor table shared here (unshare refused)";
    }
    EXPECT_TRUE(beforeOpenThere);
    ASSERT_GE(opened, 0);
    EXPECT_TRUE(closedThere);
    // The thread's table went with it: its descriptor is not the process's,
    // and closing the copy left the process's own open.
    EXPECT_TRUE(IsOpen(before));
    EXPECT_FALSE(IsOpen(opened));
    ::close(before);
}

} // namespace
} // namespace tagskop
