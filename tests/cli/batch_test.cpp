// Batches of files: the same output with any number of workers, the
// filters of --check, the writer and the facts a report keeps of a file,
// the summary, the reading back of reports and the usage errors.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
#include "audit/writer_name.h"
#include "cli/report_reader.h"
#include "tests/support/case_name.h"
#include "tests/support/deep_folders.h"
#include "tests/support/dump_run.h"
#include "tests/support/run_program.h"
#include "tests/support/structure_builder.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::DeepFolders;
using testing::ProgramRun;
using testing::StructureBuilder;
using testing::TempDir;

// A 2 × 2 grey image; loop: its IFD's next offset names the IFD itself (an
// error); unsorted: two of its tags swapped (a warning); software: the text
// of a Software entry, stored in the entry or in a value area after the IFD.
std::vector<std::uint8_t> GreyImage(bool loop, bool unsorted, const std::string& software = {})
{
    StructureBuilder b(ByteOrder::Little, false);
    const std::size_t strip = b.AppendValues({1, 2, 3, 4}, 1);
    std::vector<StructureBuilder::Entry> entries{
        b.Inline(256, 3, {2}, 2), b.Inline(257, 3, {2}, 2), b.Inline(258, 3, {8}, 2),
        b.Inline(259, 3, {1}, 2), b.Inline(262, 3, {1}, 2), b.Inline(273, 4, {strip}, 4),
        b.Inline(277, 3, {1}, 2), b.Inline(278, 3, {2}, 2), b.Inline(279, 4, {4}, 4)};
    if (unsorted)
        std::swap(entries[0], entries[1]);
    const std::size_t count = software.size() + 1;
    const std::size_t ifdAt = b.Size();
    const std::size_t areaAt = ifdAt + 2 + (entries.size() + 1) * 12 + 4;
    if (!software.empty()) {
        std::vector<std::uint64_t> text(software.begin(), software.end());
        text.push_back(0);
        if (count <= 4) {
            StructureBuilder::Entry inField = b.AtOffset(305, 2, count, 0);
            for (std::size_t i = 0; i < count; ++i)
                inField.field[i] = static_cast<std::uint8_t>(text[i]);
            entries.push_back(inField);
        } else {
            entries.push_back(b.AtOffset(305, 2, count, areaAt));
        }
    }
    b.SetFirstOffset(ifdAt);
    const std::size_t next = b.AppendIfd(entries);
    if (loop)
        b.PutOffset(next, ifdAt);
    if (count > 4)
        b.AppendBytes(std::vector<std::uint8_t>(software.begin(), software.end()));
    if (count > 4)
        b.AppendNumber(0, 1);
    return b.Bytes();
}

// The files of a batch: good, with an error, with a warning, missing, a
// folder, and good again.
std::vector<std::string> MixedBatch(const TempDir& dir)
{
    return {dir.Write("good.tif", GreyImage(false, false, "Tagskop tests")),
            dir.Write("loop.tif", GreyImage(true, false)),
            dir.Write("unsorted.tif", GreyImage(false, true, "GM")),
            dir.Path() + "/missing.tif",
            dir.Path(),
            dir.Write("again.tif", GreyImage(false, false, "Tagskop tests"))};
}

struct ViewCase {
    const char* name;
    std::vector<std::string> options;
};

class EveryView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(EveryView, FourWorkersWriteWhatOneWrites)
{
    const TempDir dir;
    std::vector<std::string> files;
    for (int round = 0; round < 3; ++round)
        for (const std::string& file : MixedBatch(dir))
            files.push_back(file);
    std::vector<std::string> one = GetParam().options, four = GetParam().options;
    one.insert(one.end(), {"-j", "1", "--"});
    four.insert(four.end(), {"--jobs=4", "--"});
    one.insert(one.end(), files.begin(), files.end());
    four.insert(four.end(), files.begin(), files.end());
    const ProgramRun alone = testing::RunDump(one);
    const ProgramRun shared = testing::RunDump(four);
    EXPECT_FALSE(alone.out.empty());
    EXPECT_EQ(shared.out, alone.out);
    EXPECT_EQ(shared.err, alone.err);
    EXPECT_EQ(shared.exitCode, 1);
    EXPECT_EQ(alone.exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Batch, EveryView,
                         ::testing::Values(ViewCase{"Table", {}}, ViewCase{"TableJson", {"--json"}},
                                           ViewCase{"Tree", {"--tree"}}, ViewCase{"TreeJson", {"--tree", "--json"}},
                                           ViewCase{"Map", {"--map"}}, ViewCase{"MapJson", {"--map", "--json"}},
                                           ViewCase{"Check", {"--check", "--summary"}},
                                           ViewCase{"CheckJson", {"--check", "--json", "--summary"}},
                                           ViewCase{"Svg", {"--map", "--svg"}}),
                         testing::CaseName());

struct FilterCase {
    const char* name;
    std::vector<std::string> options;
    const char* findings; // the ids written, in order
    int exitCode;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

// The ids of a --check TSV's findings, each with its severity, and the
// summary line's counts.
std::string FindingsOf(const std::string& out)
{
    std::string found;
    std::size_t at = out.find('\n') + 1; // past the column heading
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        if (line.starts_with("summary")) {
            found += line.substr(0, line.find('\t', line.find("\tnotes ") + 1));
        } else {
            const std::size_t severity = line.find('\t') + 1;
            const std::size_t id = line.find('\t', severity) + 1;
            found += line.substr(severity, line.find('\t', id) - severity) + ";";
        }
        at = end + 1;
    }
    return found;
}

TEST_P(Filters, LeaveOutWhatTheyNameFromTheFindingsTheCountsAndTheStatus)
{
    const TempDir dir;
    std::vector<std::string> arguments{"--check"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back(dir.Write("both.tif", GreyImage(true, true)));
    const ProgramRun run = testing::RunDump(arguments);
    EXPECT_EQ(FindingsOf(run.out), GetParam().findings);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Check, Filters,
    ::testing::Values(
        FilterCase{"None", {}, "warning\ttags-unsorted;error\tifd-loop;summary\terrors 1\twarnings 1\tnotes 0", 1},
        FilterCase{"NoteIsEverything",
                   {"--severity=note"},
                   "warning\ttags-unsorted;error\tifd-loop;summary\terrors 1\twarnings 1\tnotes 0",
                   1},
        FilterCase{"ErrorsOnly", {"--severity", "error"}, "error\tifd-loop;summary\terrors 1\twarnings 0\tnotes 0", 1},
        FilterCase{"IgnoredError",
                   {"--ignore=ifd-loop"},
                   "warning\ttags-unsorted;summary\terrors 0\twarnings 1\tnotes 0",
                   0},
        FilterCase{"Both", {"--severity=error", "--ignore=ifd-loop"}, "summary\terrors 0\twarnings 0\tnotes 0", 0},
        FilterCase{"ListOfIds", {"--ignore=tags-unsorted,ifd-loop"}, "summary\terrors 0\twarnings 0\tnotes 0", 0},
        FilterCase{"RepeatedIgnore",
                   {"--ignore=tags-unsorted", "--ignore=ifd-loop"},
                   "summary\terrors 0\twarnings 0\tnotes 0",
                   0}),
    testing::CaseName());

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
};

class BatchUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BatchUsage, IsRefusedWithItsProblem)
{
    const ProgramRun run = testing::RunDump(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, std::string("tagskop-dump: ") + GetParam().problem + "\nTry 'tagskop-dump --help'.\n");
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Batch, BatchUsage,
    ::testing::Values(
        UsageCase{"UnknownId", {"--check", "--ignore=overlap,nope", "a"}, "unknown finding id 'nope'"},
        UsageCase{"EmptyId", {"--check", "--ignore=overlap,", "a"}, "unknown finding id ''"},
        UsageCase{"UnknownSeverity",
                  {"--check", "--severity=fatal", "a"},
                  "invalid severity 'fatal' (error, warning or note)"},
        UsageCase{"FilterWithoutCheck", {"--map", "--ignore=overlap", "a"}, "--severity and --ignore go with --check"},
        UsageCase{"JobsNotANumber", {"-j", "two", "a"}, "invalid number of jobs 'two' (0 to 1024)"},
        UsageCase{"TooManyJobs", {"--jobs=1025", "a"}, "invalid number of jobs '1025' (0 to 1024)"},
        UsageCase{"SummarizeWithAView",
                  {"--summarize", "--check", "r"},
                  "--summarize reads reports: it goes with --json alone"},
        UsageCase{"SummaryOfAPicture", {"--map", "--svg", "--summary", "a"}, "--summary does not go with --svg"}),
    testing::CaseName());

TEST(Summary, CountsTheFilesTheirFindingsAndTheirWriters)
{
    const TempDir dir;
    const std::vector<std::string> files = MixedBatch(dir);
    std::vector<std::string> arguments{"--check", "--summary", "-j", "3"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramRun run = testing::RunDump(arguments);
    const std::size_t summary = run.out.rfind("\n\nsummary\t");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_EQ(run.out.substr(summary + 2),
              "summary\tfiles 6\tread 4\tnot-read 2\n"
              "not-read\t1\tNo such file or directory\n"
              "not-read\t1\tnot a regular file\n"
              "checked\terrors 3\twarnings 1\tneither 2\n"
              "finding\tifd-loop\terror\tfiles 1\tfindings 1\n"
              "finding\ttags-unsorted\twarning\tfiles 1\tfindings 1\n"
              "writer\tfiles 3\terrors 3\t(no Software tag)\n"
              "writer\tfiles 2\terrors 0\tTagskop tests\n"
              "writer\tfiles 1\terrors 0\tGM\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(Summary, OfReportsIsThatOfTheRunAndPassesOverTheRunsOwnSummary)
{
    const TempDir dir;
    const std::vector<std::string> files = MixedBatch(dir);
    std::vector<std::string> arguments{"--check", "--json", "--summary"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramRun run = testing::RunDump(arguments);
    const std::string report = dir.Path() + "/report.jsonl";
    std::ofstream(report, std::ios::binary) << run.out;
    const ProgramRun summarized = testing::RunDump({"--summarize", "--json", report});
    EXPECT_EQ(summarized.out, run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1));
    EXPECT_EQ(summarized.out.substr(0, 16), "{\"run_summary\":{");
    EXPECT_EQ(summarized.err, "");
    EXPECT_EQ(summarized.exitCode, 0);
}

struct WriterCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> writer;
};

class Writer : public ::testing::TestWithParam<WriterCase> {};

TEST_P(Writer, IsTheSoftwareTextOfTheFirstIfd)
{
    const std::vector<std::uint8_t>& bytes = GetParam().bytes;
    MemorySource source(bytes);
    EXPECT_EQ(audit::AuditFile(source, bytes.size(), nullptr).writer, GetParam().writer);
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t less)
{
    bytes.resize(bytes.size() - less);
    return bytes;
}

// The Software entry stored as SHORT: no text.
std::vector<std::uint8_t> SoftwareAsShort()
{
    StructureBuilder b(ByteOrder::Big, false);
    b.SetFirstOffset(b.Size());
    b.AppendIfd({b.Inline(256, 3, {2}, 2), b.Inline(305, 3, {7}, 2)});
    return b.Bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Batch, Writer,
    ::testing::Values(WriterCase{"InTheEntry", GreyImage(false, false, "GM"), "GM"},
                      WriterCase{"InAValueArea", GreyImage(false, true, "Tagskop tests"), "Tagskop tests"},
                      WriterCase{"None", GreyImage(false, false), std::nullopt},
                      WriterCase{"NotAscii", SoftwareAsShort(), std::nullopt},
                      // The area's last bytes and its NUL cut off: what is in the file.
                      WriterCase{"CutByTheEnd", Cut(GreyImage(false, false, "Tagskop tests"), 4), "Tagskop te"},
                      WriterCase{"LongTextKeptToItsBound",
                                 GreyImage(false, false, std::string(audit::kWriterNameBytes + 40, 'w')),
                                 std::string(audit::kWriterNameBytes, 'w')}),
    testing::CaseName());

TEST(Report, IsReadToItsLastWholeLine)
{
    const TempDir dir;
    const std::string whole =
        "{\"name\":\"a.tif\",\"findings\":[{\"offset\":1,\"severity\":\"error\",\"id\":\"ifd-loop\","
        "\"path\":\"IFD0\",\"tag\":null,\"text\":\"x\"}],\"summary\":{\"errors\":1,\"warnings\":0,"
        "\"notes\":0},\"error\":null,\"size\":126,\"modified\":\"2004-12-24T13:45:11.5Z\","
        "\"writer\":\"GM\"}\n";
    const std::string escaped =
        "{\"name\":\"caf\\u00e9 \\ud83d\\ude00\\\"\\\\.tif\",\"findings\":[],\"error\":\"gone\","
        "\"size\":null,\"modified\":null,\"writer\":null}\n";
    const std::string bytes = "{\"name\":\"\\ufffd.tif\",\"name_bytes\":\"ff2e746966\",\"findings\":[]}\n";
    const std::string summary = "{\"run_summary\":{\"files\":3}}\n";
    const std::string report = dir.Path() + "/report.jsonl";
    std::ofstream(report, std::ios::binary) << whole << escaped << summary << bytes << "{\"name\":\"cut.t";
    std::vector<ReportEntry> entries;
    std::uint64_t wholeLines = 0;
    EXPECT_TRUE(ReadReport(
        report, [&](const ReportEntry& entry) { entries.push_back(entry); }, &wholeLines));
    EXPECT_EQ(wholeLines, whole.size() + escaped.size() + summary.size() + bytes.size());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.tif");
    EXPECT_EQ(entries[0].size, 126u);
    EXPECT_EQ(entries[0].modified, "2004-12-24T13:45:11.5Z");
    EXPECT_EQ(entries[0].record.writer, "GM");
    EXPECT_EQ(entries[0].record.counts[0], 1u);
    ASSERT_EQ(entries[0].record.findings.size(), 1u);
    EXPECT_EQ(entries[0].record.findings[0].id, "ifd-loop");
    EXPECT_EQ(entries[1].name, "caf\xC3\xA9 \xF0\x9F\x98\x80\"\\.tif");
    EXPECT_EQ(entries[1].record.failure, "gone");
    EXPECT_FALSE(entries[1].size);
    EXPECT_EQ(entries[2].name, "\xFF.tif");
}

TEST(Report, LineThatIsNotAFilesIsAMessage)
{
    const TempDir dir;
    const std::string report = dir.Path() + "/report.jsonl";
    std::ofstream(report, std::ios::binary) << "{\"name\":\"a.tif\",\"findings\":[}\n"
                                            << "not json\n{\"name\":\"b.tif\"}\n";
    // Through the program, whose messages are seen.
    const ProgramRun run = testing::RunDump({"--summarize", report});
    EXPECT_EQ(run.err,
              "tagskop-dump: " + report
                  + ":1: not a file's line of a --check --json report\n"
                    "tagskop-dump: "
                  + report + ":2: not a file's line of a --check --json report\n");
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "summary\tfiles 1\tread 1\tnot-read 0");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(SkipDone, PassesOverFilesOfTheReportUnlessTheyChanged)
{
    const TempDir dir;
    const std::string first = dir.Write("first.tif", GreyImage(false, false));
    const std::string second = dir.Write("second.tif", GreyImage(true, false));
    const std::string report = dir.Path() + "/report.jsonl";
    std::ofstream(report, std::ios::binary) << testing::RunDump({"--check", "--json", first, second}).out;
    const ProgramRun none = testing::RunDump({"--check", "--skip-done=" + report, first, second});
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.exitCode, 0);
    testing::SetModificationTime(second, testing::kWrittenAt);
    const ProgramRun changed = testing::RunDump({"--check", "--json", "--skip-done", report, first, second});
    EXPECT_EQ(changed.out.substr(0, changed.out.find(',')), "{\"name\":\"" + second + "\"");
    EXPECT_EQ(std::count(changed.out.begin(), changed.out.end(), '\n'), 1);
    EXPECT_EQ(changed.exitCode, 1);
}

TEST(Recursive, WalksFoldersInNameOrderAndGoesOnPastOneItCannotRead)
{
    const TempDir dir;
    dir.Write("walk/b.tif", GreyImage(false, false));
    dir.Write("walk/a/x.TIFF", GreyImage(false, false));
    dir.Write("walk/c.txt", GreyImage(false, false));
    const std::string walk = dir.Path() + "/walk";
    const DeepFolders deep(walk, testing::kTooDeep);
    ASSERT_TRUE(deep.Made());
    const std::string tooDeep = walk + "/" + deep.Name();
    const ProgramRun run = testing::RunDump({"--map", "-r", "-j", "2", walk});
    EXPECT_EQ(run.out.find("==> " + walk + "/a/x.TIFF <==\n"), 0u);
    EXPECT_NE(run.out.find("\n==> " + walk + "/b.tif <==\n"), std::string::npos);
    EXPECT_EQ(run.out.find("c.txt"), std::string::npos);
    EXPECT_EQ(run.err.substr(0, 14 + tooDeep.size()), "tagskop-dump: " + tooDeep);
    EXPECT_TRUE(run.err.ends_with(": cannot read the folder: File name too long\n")) << run.err;
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
} // namespace tagskop
