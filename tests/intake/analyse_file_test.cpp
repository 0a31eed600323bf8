#include "intake/analyse_file.h"

#include "analysis/analysis_error.h"
#include "analysis/memory_table.h"
#include "intake/file_facts.h"
#include "tests/support/case_name.h"
#include "tests/support/expect_analysis_error.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tagskop {
namespace {

using testing::SmallTiff;
using testing::TempDir;
using testing::TiffBuilder;

std::size_t OpenDescriptors()
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

class AnalyseFileTest : public ::testing::Test {
protected:
    // Dates in UTC and in the C locale's formats, so that their text is known.
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        std::setlocale(LC_ALL, "C");
    }

    IntakeResult Analyse(const std::string& path)
    {
        return AnalyseFile(path, facts, table, state, TimeZoneRules::TakenAtEachConversion).result;
    }

    TempDir dir;
    FileFacts facts;
    MemoryTable table;
    AnalysisState state;
};

TEST_F(AnalyseFileTest, OrdinaryFileShowsAllFactsAndIsWalked)
{
    const std::string path = dir.Write("scan.tif", SmallTiff());
    testing::SetModificationTime(path, testing::kWrittenAt);

    EXPECT_EQ(Analyse(path), IntakeResult::Walked);
    EXPECT_EQ(facts.folder, dir.Path() + "/");
    EXPECT_EQ(facts.name, "scan.tif");
    EXPECT_EQ(facts.flags, "---A----");
    EXPECT_EQ(facts.date, "12/24/04 13:45:10"); // seconds cut to even
    EXPECT_EQ(facts.size, std::to_string(SmallTiff().size()) + " Bytes");
    EXPECT_EQ(state.fileSize, static_cast<std::int64_t>(SmallTiff().size()));
    EXPECT_EQ(table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
}

struct FlagsCase {
    std::string name;
    std::string file;
    mode_t mode;
    std::string flags;
};

class FlagsTest : public AnalyseFileTest, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(FlagsTest, ShowsTheFileKind)
{
    const FlagsCase& c = GetParam();
    const std::string path = dir.Write(c.file, SmallTiff());
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(Analyse(path), IntakeResult::Walked);
    EXPECT_EQ(facts.flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(Files, FlagsTest,
                         ::testing::Values(FlagsCase{"Ordinary", "a.tif", 0644, "---A----"},
                                           FlagsCase{"ReadOnly", "b.tif", 0444, "---A---R"},
                                           FlagsCase{"GroupWritableOnly", "c.tif", 0460, "---A----"},
                                           FlagsCase{"Hidden", ".d.tif", 0644, "---A--H-"},
                                           FlagsCase{"HiddenReadOnly", ".tif", 0400, "---A--HR"}),
                         testing::CaseName());

TEST_F(AnalyseFileTest, FifoShowsItsFactsAndIsNotOpened)
{
    const std::string path = dir.Path() + "/pipe.tif";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(Analyse(path), IntakeResult::NotOpened);
    EXPECT_EQ(facts.flags, "-----S--");
    EXPECT_FALSE(facts.date.empty());
    EXPECT_EQ(table.StatusLine(), "File could not opened");
}

// A writer waiting for a reader of the FIFO would be let go by an open. An
// open that succeeds is an inotify event, queued before the open returns.
TEST_F(AnalyseFileTest, FifoIsNeverOpened)
{
    const std::string path = dir.Path() + "/waiting.tif";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, path.c_str(), IN_OPEN), 0);

    EXPECT_EQ(Analyse(path), IntakeResult::NotOpened);
    alignas(struct inotify_event) char events[4096];
    EXPECT_LT(::read(watcher, events, sizeof events), 0) << "the FIFO was opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watcher);
}

TEST_F(AnalyseFileTest, NotOpenedKeepsTheTableAndSizeOfTheFileBefore)
{
    ASSERT_EQ(Analyse(dir.Write("first.tif", SmallTiff())), IntakeResult::Walked);
    const auto rowsBefore = table.Rows();
    const std::string sizeBefore = facts.size;
    const std::string pipe = dir.Path() + "/pipe.tif";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    EXPECT_EQ(Analyse(pipe), IntakeResult::NotOpened);
    EXPECT_EQ(facts.name, "pipe.tif");
    EXPECT_EQ(table.Rows(), rowsBefore);
    EXPECT_EQ(facts.size, sizeBefore);
    EXPECT_EQ(state.fileSize, static_cast<std::int64_t>(SmallTiff().size()));
}

struct DateErrorCase {
    std::string name;
    bool makeFolder;
};

class DateErrorTest : public AnalyseFileTest, public ::testing::WithParamInterface<DateErrorCase> {};

TEST_P(DateErrorTest, EndsTheIntakeBeforeTheOpen)
{
    ASSERT_EQ(Analyse(dir.Write("before.tif", SmallTiff())), IntakeResult::Walked);
    const auto rowsBefore = table.Rows();
    const std::string dateBefore = facts.date;
    const std::string path = dir.Path() + "/x.tif";
    if (GetParam().makeFolder)
        std::filesystem::create_directory(path);

    testing::ExpectAnalysisError([&] { return Analyse(path); }, "Ungültiges Argument zum Codieren des Datums");
    EXPECT_EQ(facts.folder, dir.Path() + "/");
    EXPECT_EQ(facts.name, "x.tif");
    EXPECT_EQ(facts.flags, "--------");
    EXPECT_EQ(facts.date, dateBefore);
    EXPECT_EQ(table.Rows(), rowsBefore);
    EXPECT_EQ(table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
}

INSTANTIATE_TEST_SUITE_P(Paths, DateErrorTest,
                         ::testing::Values(DateErrorCase{"Missing", false}, DateErrorCase{"Folder", true}),
                         testing::CaseName());

TEST_F(AnalyseFileTest, TimeBefore1980IsADateError)
{
    const std::string path = dir.Write("old.tif", SmallTiff());
    testing::SetModificationTime(path, 315532799); // 1979-12-31 23:59:59 UTC
    EXPECT_THROW(Analyse(path), AnalysisError);
}

TEST_F(AnalyseFileTest, EmptyFileShowsZeroBytesAndFailsTheHeaderTest)
{
    table.SetStatusLine("before");
    EXPECT_EQ(Analyse(dir.Write("empty.tif", {})), IntakeResult::NoTiffHeader);
    EXPECT_EQ(facts.size, "0 Bytes");
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.StatusLine(), "before");
}

TEST_F(AnalyseFileTest, SparseFiveGibibyteFileComparesOffsetsWithItsFullLength)
{
    constexpr std::uint32_t kFarDirectory = 0xF0000000u;
    TiffBuilder tiff;
    tiff.AppendDirectory({tiff.Short(0x1000, 1)}, kFarDirectory);
    const std::string path = dir.Write("big.tif", tiff.Bytes());
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::uint8_t emptyDirectory[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_EQ(::pwrite(fd, emptyDirectory, sizeof emptyDirectory, kFarDirectory), 6);
    ASSERT_EQ(::ftruncate(fd, 5368709120LL), 0);
    ::close(fd);

    EXPECT_EQ(Analyse(path), IntakeResult::Walked);
    EXPECT_EQ(facts.size, "5368709120 Bytes");
    EXPECT_EQ(table.StatusLine(), "2 Directories (0 Daten-Blöcke)");
}

TEST_F(AnalyseFileTest, PathLongerThan255BytesIsOpenedWhole)
{
    const std::string folder(120, 'f');
    const std::string name = folder + "/" + folder + "/" + std::string(40, 'n') + ".tif";
    const std::string path = dir.Write(name, SmallTiff());
    ASSERT_GT(path.size(), 255u);
    EXPECT_EQ(Analyse(path), IntakeResult::Walked);
    EXPECT_EQ(facts.name, std::string(40, 'n') + ".tif");
    EXPECT_EQ(facts.size, std::to_string(SmallTiff().size()) + " Bytes");
}

TEST_F(AnalyseFileTest, FileLockedByAnotherProcessIsReadThroughTheSharedOpen)
{
    const std::string path = dir.Write("locked.tif", SmallTiff());
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1);
        ::_exit(0);
    }
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, '1');

    const IntakeResult result = Analyse(path);

    (void)!::write(release[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_EQ(result, IntakeResult::Walked);
    EXPECT_EQ(table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
}

TEST_F(AnalyseFileTest, ClosesTheFileOnEveryWayOut)
{
    const std::string pipe = dir.Path() + "/pipe.tif";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    TiffBuilder zeroDenominator;
    zeroDenominator.AppendDirectory({zeroDenominator.AtOffset(0x011A, 5, 1, 26)});
    zeroDenominator.Append32(5);
    zeroDenominator.Append32(0);
    const std::size_t before = OpenDescriptors();
    Analyse(dir.Write("good.tif", SmallTiff()));
    Analyse(dir.Write("bad.tif", {'G', 'I', 'F', '8'}));
    Analyse(pipe);
    EXPECT_THROW(Analyse(dir.Write("zero.tif", zeroDenominator.Bytes())), AnalysisError);
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
} // namespace tagskop
