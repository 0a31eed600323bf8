#include "tests/support/dump_reading.h"
#include "tests/support/dump_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"
#include "tests/support/zero_resolution_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::RunDump;
using testing::TempDir;
using testing::TiffBuilder;

std::vector<std::uint8_t> BigEndianTiff()
{
    TiffBuilder tiff(ByteOrder::Big);
    tiff.AppendDirectory({tiff.Short(0x1000, 7)});
    return tiff.Bytes();
}

class DumpTest : public ::testing::Test {
protected:
    std::string WriteTiff(const std::string& name)
    {
        const std::string path = dir.Write(name, BigEndianTiff());
        testing::SetModificationTime(path, testing::kWrittenAt);
        return path;
    }

    std::string Block(const std::string& name) const
    {
        return "Pfad\t" + dir.Path()
            + "/\n"
              "Datei\t"
            + name
            + "\n"
              "Größe\t"
            + std::to_string(BigEndianTiff().size())
            + " Bytes\n"
              "Flags\t---A----\n"
              "Datum\t12/24/04 13:45:10\n"
              "Sektion\tFeld\tWert\n"
              "Hdr M\tAdr IFD1\t00000008\n"
              "IFD\tAnz.Tags\t1\n"
              "1000\tTyp/Anz\t3/1\n"
              "IFD\tAdr IFDx\t00000000\n"
              "Status\t1 Directories (0 Daten-Blöcke)\n";
    }

    TempDir dir;
};

TEST_F(DumpTest, PrintsFactsTableAndStatusLine)
{
    const ProgramRun run = RunDump({WriteTiff("scan.tif")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Block("scan.tif"));
    EXPECT_EQ(run.err, "");
}

TEST_F(DumpTest, SeveralFilesAreHeadedAndAnyFailureGivesExitOne)
{
    const std::string good = WriteTiff("good.tif");
    const std::string missing = dir.Path() + "/missing.tif";
    const std::string gif = dir.Write("picture.gif", {'G', 'I', 'F', '8', '9', 'a', 0, 0});
    testing::SetModificationTime(gif, testing::kWrittenAt);
    const std::string pipe = dir.Path() + "/pipe.tif";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    testing::SetModificationTime(pipe, testing::kWrittenAt);

    const ProgramRun run = RunDump({good, missing, gif, pipe, good});

    EXPECT_EQ(run.exitCode, 1);
    const std::string folder = "Pfad\t" + dir.Path() + "/\n";
    const std::string expected = "==> " + good + " <==\n" + Block("good.tif")
        + "\n"
          "==> "
        + missing + " <==\n" + folder
        + "Datei\tmissing.tif\nGröße\t\nFlags\t--------\nDatum\t\n"
          "\t\t\n\t\t\nStatus\t\n\n"
          "==> "
        + gif + " <==\n" + folder
        + "Datei\tpicture.gif\nGröße\t8 Bytes\nFlags\t---A----\n"
          "Datum\t12/24/04 13:45:10\nSektion\tFeld\tWert\nStatus\t\n\n"
          "==> "
        + pipe + " <==\n" + folder
        + "Datei\tpipe.tif\nGröße\t\nFlags\t-----S--\n"
          "Datum\t12/24/04 13:45:10\n\t\t\n\t\t\nStatus\tFile could not opened\n\n"
          "==> "
        + good + " <==\n" + Block("good.tif");
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err,
              "tagskop-dump: " + missing
                  + ": Ungültiges Argument zum Codieren des Datums.\n"
                    "tagskop-dump: "
                  + gif
                  + ": not a TIFF file: no valid byte-order mark\n"
                    "tagskop-dump: "
                  + pipe + ": not a regular file\n");
}

// A directory of 341 texts of 100 characters: more output than one piece.
std::vector<std::uint8_t> LongTiff()
{
    TiffBuilder tiff;
    const auto text = static_cast<std::uint32_t>(tiff.Size());
    for (int i = 0; i < 100; ++i)
        tiff.AppendBytes({static_cast<std::uint8_t>('a' + i % 26)});
    tiff.AppendBytes({0});
    tiff.SetFirstOffset(static_cast<std::uint32_t>(tiff.Size()));
    std::vector<TiffBuilder::Entry> entries(341, tiff.AtOffset(0x0131, 2, 101, text));
    tiff.AppendDirectory(entries);
    return tiff.Bytes();
}

TEST_F(DumpTest, BatchPrintsWhatEachFilePrintsAlone)
{
    const std::string good = WriteTiff("good.tif");
    const std::string large = dir.Write("large.tif", LongTiff());
    testing::SetModificationTime(large, testing::kWrittenAt);
    const std::string locked = WriteTiff("locked.tif");
    const std::string missing = dir.Path() + "/missing.tif";
    const std::string pipe = dir.Path() + "/pipe.tif";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    testing::SetModificationTime(pipe, testing::kWrittenAt);
    const std::string broken = dir.Write("broken.tif", [] {
        TiffBuilder tiff;
        const auto zeros = static_cast<std::uint32_t>(tiff.Size());
        tiff.Append32(0);
        tiff.Append32(0);
        tiff.SetFirstOffset(static_cast<std::uint32_t>(tiff.Size()));
        tiff.AppendDirectory({tiff.AtOffset(0x011A, 5, 1, zeros)}); // 0 / 0 ends the analysis
        return tiff.Bytes();
    }());
    testing::SetModificationTime(broken, testing::kWrittenAt);
    // Another process's lock makes the dump take the shared open.
    const int lock = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    const std::vector<std::string> files = {good, large, locked, missing, broken, pipe, large, good};
    const ProgramRun batch = RunDump(files);

    std::string out, err;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ProgramRun alone = RunDump({files[i]});
        out += (i > 0 ? "\n==> " : "==> ") + files[i] + " <==\n" + alone.out;
        err += alone.err;
    }
    ::close(lock);
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.out, out);
    EXPECT_EQ(batch.err, err);
    EXPECT_GT(batch.out.size(), 65536u) << "more than one piece of output";
    EXPECT_NE(err.find("broken.tif: Ungültige Gleitkommaoperation.\n"), std::string::npos) << err;
}

TEST_F(DumpTest, FullOrClosedOutputIsAnError)
{
    const std::string good = WriteTiff("good.tif");
    const std::string large = dir.Write("large.tif", LongTiff());
    const std::pair<const char*, const char*> redirections[] = {{">/dev/full", "No space left on device"},
                                                                {">&-", "Bad file descriptor"}};
    for (const auto& [redirection, reason] : redirections) {
        SCOPED_TRACE(redirection);
        const ProgramRun run = testing::RunProgram(
            "/bin/sh", {"-c", std::string("exec \"$0\" \"$@\" ") + redirection, TAGSKOP_DUMP, good, large, good},
            testing::kDumpEnvironment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, std::string("tagskop-dump: cannot write the output: ") + reason + "\n");
    }
}

// A name holding the character U+0085 and one holding the lone byte 85 are
// two files, and their TSV lines say which is which.
TEST_F(DumpTest, CharacterAndByteOfTheSameNumberReadBackApart)
{
    const std::string character = WriteTiff("a\xC2\x85.tif");
    const std::string byte = WriteTiff("a\x85.tif");
    const ProgramRun run = RunDump({character, byte});
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> headings, names;
    for (const std::string_view line : testing::Lines(run.out)) {
        if (line.starts_with("==> "))
            headings.push_back(testing::UnescapeTsv(line.substr(4, line.size() - 8)));
        if (line.starts_with("Datei\t"))
            names.push_back(testing::UnescapeTsv(line.substr(6)));
    }
    EXPECT_EQ(headings, (std::vector<std::string>{character, byte}));
    EXPECT_EQ(names, (std::vector<std::string>{"a\xC2\x85.tif", "a\x85.tif"}));
}

TEST_F(DumpTest, ControlCharactersInNamesStayOnOneLine)
{
    const std::string path = WriteTiff("a\tb\nc\\d.tif");
    const ProgramRun run = RunDump({path, path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("==> " + dir.Path() + "/a\\tb\\nc\\\\d.tif <==\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nDatei\ta\\tb\\nc\\\\d.tif\n"), std::string::npos) << run.out;
}

TEST_F(DumpTest, FollowsTheUsersRegionalSettings)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (locale-gen de_DE.UTF-8)";
    std::setlocale(LC_ALL, "C");
    TiffBuilder tiff;
    tiff.AppendDirectory({tiff.AtOffset(0x011A, 5, 1, 26)});
    tiff.Append32(1);
    tiff.Append32(3);
    const std::string path = dir.Write("third.tif", tiff.Bytes());
    testing::SetModificationTime(path, testing::kWrittenAt);

    // LC_ALL over all, or the date and number categories each on their own;
    // the C locale's own forms, in the table and in its JSON alike.
    struct Settings {
        std::vector<std::string> environment;
        const char* date;
        const char* quotient;
    };
    for (const Settings& settings :
         {Settings{{"LC_ALL=de_DE.UTF-8", "TZ=Europe/Berlin"}, "24.12.2004 14:45:10", "0,333333333333333"},
          Settings{{"LC_ALL=", "LANG=C", "LC_TIME=de_DE.UTF-8", "LC_NUMERIC=de_DE.UTF-8", "TZ=Europe/Berlin"},
                   "24.12.2004 14:45:10",
                   "0,333333333333333"},
          Settings{{"LC_ALL=C", "TZ=Europe/Berlin"}, "12/24/04 14:45:10", "0.333333333333333"}}) {
        SCOPED_TRACE(settings.environment[0]);
        const ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, {path}, settings.environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("\nDatum\t") + settings.date + "\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(std::string("\n011A\tXResolution\t") + settings.quotient + "\n"), std::string::npos)
            << run.out;
        const ProgramRun json = testing::RunProgram(TAGSKOP_DUMP, {"--json", path}, settings.environment);
        EXPECT_NE(json.out.find(std::string("\"") + settings.date + "\""), std::string::npos) << json.out;
        EXPECT_NE(json.out.find(std::string("\"") + settings.quotient + "\""), std::string::npos) << json.out;
    }
}

// Runs the dump, with the view option where one is given, with names printed
// NUL-separated into its standard input.
ProgramRun DumpNamesFromInput(const std::vector<std::string>& names, const std::string& view = "")
{
    std::vector<std::string> arguments{
        "-c", "printf '%s\\0' \"$@\" | exec \"$0\" --files0-from=-" + (view.empty() ? "" : " " + view), TAGSKOP_DUMP};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return testing::RunProgram("/bin/sh", arguments, testing::kDumpEnvironment);
}

TEST_F(DumpTest, NamesFromAListAreDumpedAsNamedFilesAre)
{
    const std::string first = WriteTiff("first.tif");
    const std::string second = WriteTiff("second.tif");
    const ProgramRun named = RunDump({first, second});
    const ProgramRun listed = DumpNamesFromInput({first, "", second});
    EXPECT_EQ(listed.out, named.out);
    EXPECT_EQ(listed.out.substr(0, 4), "==> ");
    EXPECT_EQ(listed.err, "tagskop-dump: -:2: invalid zero-length file name\n");
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_EQ(named.exitCode, 0);
}

// The views that see all files at once take the whole list first; what they
// print is what they print of the same files named on the command line.
TEST_F(DumpTest, NamesFromAListAreViewedAsNamedFilesAre)
{
    const std::string first = WriteTiff("first.tif");
    const std::string second = WriteTiff("second.tif");
    for (const char* view : {"--tree", "--map", "--check"}) {
        SCOPED_TRACE(view);
        const ProgramRun named = RunDump({view, first, second});
        const ProgramRun listed = DumpNamesFromInput({first, "", second}, view);
        EXPECT_EQ(listed.out, named.out);
        EXPECT_EQ(listed.err, "tagskop-dump: -:2: invalid zero-length file name\n");
        EXPECT_EQ(listed.exitCode, 1);
        // The files hold no image: --check reports it as an error.
        EXPECT_EQ(named.exitCode, std::string_view(view) == "--check" ? 1 : 0) << named.err;
    }
}

TEST_F(DumpTest, ListInAFileWithOneNameWithoutItsNul)
{
    const std::string path = WriteTiff("scan.tif");
    const std::string list = dir.Write("list", {path.begin(), path.end()});
    const ProgramRun run = RunDump({"--files0-from", list});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Block("scan.tif"));
    EXPECT_EQ(run.err, "");
}

TEST_F(DumpTest, ListThatCannotBeReadEndsTheRun)
{
    for (const std::string& name : {dir.Path() + "/missing", dir.Path()}) {
        SCOPED_TRACE(name);
        const ProgramRun run = RunDump({"--files0-from=" + name});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "tagskop-dump: cannot read the names in '" + name
                      + "': " + (name == dir.Path() ? "Is a directory" : "No such file or directory") + "\n");
    }
}

TEST(DumpError, ZeroDenominatorIsReportedOnStandardErrorAndFails)
{
    const testing::TempDir dir;
    const std::string path = dir.Write("zero.tif", testing::ZeroResolutionFile());
    const testing::ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, {path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tagskop-dump: " + path + ": Gleitkommadivision durch Null.\n");
    EXPECT_NE(run.out.find("\n011A\tXResolution\t\n\t\t\n\t\t\nStatus\t\n"), std::string::npos) << run.out;
}

} // namespace
} // namespace tagskop
