#include "platform/file_path.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tagskop {
namespace {

struct FullPathCase {
    std::string name;
    std::string path;
    std::string currentFolder;
    std::string full;
};

class FullPathTest : public ::testing::TestWithParam<FullPathCase> {};

TEST_P(FullPathTest, CompletesRelativePathsOnly)
{
    const FullPathCase& c = GetParam();
    EXPECT_EQ(FullPath(c.path, c.currentFolder), c.full);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FullPathTest,
    ::testing::Values(FullPathCase{"FullPathStays", "/bilder/a.tif", "/home/u", "/bilder/a.tif"},
                      FullPathCase{"NameInTheCurrentFolder", "a.tif", "/home/u", "/home/u/a.tif"},
                      FullPathCase{"FolderWithTrailingSlash", "a.tif", "/home/u/", "/home/u/a.tif"},
                      FullPathCase{"RootFolder", "a.tif", "/", "/a.tif"},
                      FullPathCase{"DotsAreNotTidied", "../b/./a.tif", "/home/u", "/home/u/../b/./a.tif"},
                      FullPathCase{"BytesThatAreNotUtf8", "scan\xE4\xFF.tif", "/home/\xFC",
                                   "/home/\xFC/scan\xE4\xFF.tif"},
                      FullPathCase{"UnknownFolderLeavesItRelative", "a.tif", "", "a.tif"},
                      FullPathCase{"EmptyStaysEmpty", "", "/home/u", ""}),
    testing::CaseName());

// Steps into a chain of folders whose full name is longer than a first guess
// of room, names it, and climbs back out, removing the chain.
TEST(CurrentFolderTest, NamesAFolderLongerThanTheFirstGuess)
{
    testing::TempDir dir;
    const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(back, 0);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    std::string expected = CurrentFolder();
    ASSERT_FALSE(expected.empty());
    const std::string segment(200, 'd');
    constexpr int kLevels = 30;
    int entered = 0;
    while (entered < kLevels && ::mkdir(segment.c_str(), 0700) == 0 && ::chdir(segment.c_str()) == 0) {
        expected += '/' + segment;
        ++entered;
    }
    const std::string named = CurrentFolder();
    for (; entered > 0; --entered) {
        EXPECT_EQ(::chdir(".."), 0);
        EXPECT_EQ(::rmdir(segment.c_str()), 0);
    }
    EXPECT_EQ(::fchdir(back), 0);
    ::close(back);
    ASSERT_GT(expected.size(), 4096U);
    EXPECT_EQ(named, expected);
}

} // namespace
} // namespace tagskop
