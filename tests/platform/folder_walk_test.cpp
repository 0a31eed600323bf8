// The walk of a folder for --recursive: which names it takes, in which
// order, and what it does with links and folders it cannot read.
#include "platform/folder_walk.h"

#include "tests/support/deep_folders.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tagskop {
namespace {

using testing::DeepFolders;
using testing::TempDir;

// Every path the walk gives, a folder it could not read marked "!".
std::vector<std::string> Walked(const std::string& root)
{
    FolderWalk walk(root);
    std::vector<std::string> paths;
    std::string path;
    int failure = 0;
    while (walk.Next(path, failure))
        paths.push_back((failure != 0 ? "!" : "") + path.substr(root.size()));
    return paths;
}

TEST(FolderWalk, TakesTiffNamesOfAnyCaseInNameOrderFolderByFolder)
{
    const TempDir dir;
    for (const char* name : {"b.tif", "a.TIFF", "c.tiff.bak", "d.Tif", "sub/z.tif", "sub/deeper/y.tiff", "notes.txt",
                             "tif", "A.tif", ".tif"})
        dir.Write(name, {1});
    EXPECT_EQ(Walked(dir.Path()),
              (std::vector<std::string>{"/.tif", "/A.tif", "/a.TIFF", "/b.tif", "/d.Tif", "/sub/deeper/y.tiff",
                                        "/sub/z.tif"}));
}

TEST(FolderWalk, TakesLinksToFilesButNotToFolders)
{
    const TempDir dir;
    dir.Write("real/one.tif", {1});
    ASSERT_EQ(::symlink("real", (dir.Path() + "/folder-link.tif").c_str()), 0);
    ASSERT_EQ(::symlink(".", (dir.Path() + "/real/loop").c_str()), 0);
    ASSERT_EQ(::symlink("real/one.tif", (dir.Path() + "/two.tif").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere.tif", (dir.Path() + "/dangling.tif").c_str()), 0);
    EXPECT_EQ(Walked(dir.Path()), (std::vector<std::string>{"/real/one.tif", "/two.tif"}));
}

TEST(FolderWalk, NamesAFolderItCannotReadAndGoesOn)
{
    const TempDir dir;
    dir.Write("a.tif", {1});
    dir.Write("m/inside.tif", {1});
    dir.Write("z.tif", {1});
    ASSERT_EQ(::chmod((dir.Path() + "/m").c_str(), 0), 0);
    const bool readable = ::access((dir.Path() + "/m").c_str(), R_OK) == 0; // as root
    const std::vector<std::string> walked = Walked(dir.Path());
    ::chmod((dir.Path() + "/m").c_str(), 0700);
    if (readable)
        GTEST_SKIP() << "a folder of mode 0 is readable here (root)";
    EXPECT_EQ(walked, (std::vector<std::string>{"/a.tif", "!/m", "/z.tif"}));
}

TEST(FolderWalk, NamesAFolderWhosePathIsTooLongAndGoesOn)
{
    const TempDir dir;
    dir.Write("e.tif", {1});
    const DeepFolders deep(dir.Path(), testing::kTooDeep);
    ASSERT_TRUE(deep.Made());
    const std::vector<std::string> walked = Walked(dir.Path());
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0].substr(0, 2 + deep.Name().size()), "!/" + deep.Name());
    EXPECT_GT(walked[0].size() + dir.Path().size(), std::size_t{PATH_MAX});
    EXPECT_EQ(walked[1], "/e.tif");
}

TEST(FolderWalk, RootThatCannotBeReadIsItsOneItem)
{
    const TempDir dir;
    FolderWalk walk(dir.Path() + "/missing");
    std::string path;
    int failure = 0;
    ASSERT_TRUE(walk.Next(path, failure));
    EXPECT_EQ(path, dir.Path() + "/missing");
    EXPECT_EQ(failure, ENOENT);
    EXPECT_FALSE(walk.Next(path, failure));
}

} // namespace
} // namespace tagskop
