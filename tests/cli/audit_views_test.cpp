// The dump's views of a file's structure: --map (TSV and JSON), --check
// (TSV and JSON, and its exit status) and their usage errors.
#include "tests/support/case_name.h"
#include "tests/support/dump_run.h"
#include "tests/support/run_program.h"
#include "tests/support/structure_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::StructureBuilder;
using testing::TempDir;

// A 2 × 2 grey image: its 4-byte strip at 8, its IFD of 9 entries at 12 to
// 126; loop: the IFD's next offset names the IFD itself.
std::vector<std::uint8_t> GreyImage(bool loop = false)
{
    StructureBuilder b(ByteOrder::Little, false);
    const std::size_t strip = b.AppendValues({1, 2, 3, 4}, 1);
    b.SetFirstOffset(b.Size());
    const std::size_t next =
        b.AppendIfd({b.Inline(256, 3, {2}, 2), b.Inline(257, 3, {2}, 2), b.Inline(258, 3, {8}, 2),
                     b.Inline(259, 3, {1}, 2), b.Inline(262, 3, {1}, 2), b.Inline(273, 4, {strip}, 4),
                     b.Inline(277, 3, {1}, 2), b.Inline(278, 3, {2}, 2), b.Inline(279, 4, {4}, 4)});
    if (loop)
        b.PutOffset(next, 12);
    return b.Bytes();
}

constexpr const char* kGreyMap = "start\tend\tsize\tkind\towner\ttag\tblocks\tflags\n"
                                 "0\t8\t8\theader\t\t\t\t\n"
                                 "8\t12\t4\tstrips\tIFD0\t273\t0-0\t\n"
                                 "12\t126\t114\tifd\tIFD0\t\t\t\n"
                                 "coverage\tsize 126\treferenced 126 (100.0%)\tunreferenced 0 (0.0%)\t"
                                 "past-end 0\n";

TEST(MapView, ShowsEveryRegionAndTheCoverage)
{
    const TempDir dir;
    const ProgramRun run = testing::RunDump({"--map", dir.Write("grey.tif", GreyImage())});
    EXPECT_EQ(run.out, kGreyMap);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(MapView, HeadsEachFileAsTheTableDoes)
{
    const TempDir dir;
    const std::string grey = dir.Write("grey.tif", GreyImage());
    const ProgramRun run = testing::RunDump({"--map", grey, grey});
    EXPECT_EQ(run.out, "==> " + grey + " <==\n" + kGreyMap + "\n==> " + grey + " <==\n" + kGreyMap);
}

TEST(MapView, JsonHoldsTheSameRegions)
{
    const TempDir dir;
    const std::string grey = dir.Write("grey.tif", GreyImage());
    const ProgramRun run = testing::RunDump({"--map", "--json", grey});
    EXPECT_EQ(run.out,
              "{\"name\":\"" + grey
                  + "\",\"size\":126,\"format\":\"classic\",\"byte_order\":\"II\",\"regions\":["
                    "{\"start\":0,\"end\":8,\"size\":8,\"kind\":\"header\",\"owner\":null,\"tag\":null,"
                    "\"blocks\":null,\"flags\":[]},"
                    "{\"start\":8,\"end\":12,\"size\":4,\"kind\":\"strips\",\"owner\":\"IFD0\",\"tag\":273,"
                    "\"blocks\":[0,0],\"flags\":[]},"
                    "{\"start\":12,\"end\":126,\"size\":114,\"kind\":\"ifd\",\"owner\":\"IFD0\",\"tag\":null,"
                    "\"blocks\":null,\"flags\":[]}],"
                    "\"coverage\":{\"referenced\":126,\"unreferenced\":0,\"past_end\":0,\"pad\":0,\"unmapped\":0},"
                    "\"complete\":true,\"error\":null}\n");
    EXPECT_EQ(run.exitCode, 0);
}

// A map that is full says in both forms how many bytes after its furthest
// range it leaves unmapped: 70,000 one-byte strips at the end of the file,
// one at every second byte, are more ranges than the map holds.
TEST(MapView, FullMapGivesItsUnmappedBytesInBothForms)
{
    constexpr std::uint64_t kStrips = 70000;
    StructureBuilder b(ByteOrder::Little, false);
    // The offsets, the counts and the IFD of 4 entries, then the strips: the last strips are left out.
    const std::size_t offsets = b.Size();
    const std::size_t counts = offsets + 4 * kStrips;
    const std::size_t ifd = counts + 4 * kStrips;
    const std::size_t data = ifd + 2 + 4 * 12 + 4;
    for (std::uint64_t i = 0; i < kStrips; ++i)
        b.AppendNumber(data + 2 * i, 4);
    for (std::uint64_t i = 0; i < kStrips; ++i)
        b.AppendNumber(1, 4);
    b.SetFirstOffset(b.Size());
    b.AppendIfd({b.Inline(256, 3, {2}, 2), b.Inline(257, 4, {kStrips}, 4), b.AtOffset(273, 4, kStrips, offsets),
                 b.AtOffset(279, 4, kStrips, counts)});
    ASSERT_EQ(b.Size(), data);
    for (std::uint64_t i = 0; i < 2 * kStrips; ++i)
        b.AppendNumber(i % 251, 1);
    const TempDir dir;
    const std::string file = dir.Write("strips.tif", b.Bytes());

    const ProgramRun tsv = testing::RunDump({"--map", file});
    const std::size_t tsvAt = tsv.out.find("\tunmapped ");
    ASSERT_NE(tsvAt, std::string::npos) << tsv.out.substr(tsv.out.rfind("coverage"));
    const std::string tsvUnmapped = tsv.out.substr(tsvAt + 10, tsv.out.find(' ', tsvAt + 10) - tsvAt - 10);
    const ProgramRun json = testing::RunDump({"--map", "--json", file});
    const std::size_t jsonAt = json.out.find("\"unmapped\":");
    ASSERT_NE(jsonAt, std::string::npos);
    const std::string jsonUnmapped = json.out.substr(jsonAt + 11, json.out.find('}', jsonAt) - jsonAt - 11);
    EXPECT_EQ(jsonUnmapped, tsvUnmapped);
    EXPECT_NE(tsvUnmapped, "0");
    EXPECT_NE(json.out.find("\"complete\":false"), std::string::npos);
}

TEST(MapView, FileWithoutHeaderIsOneUnreferencedRegionAndFails)
{
    const TempDir dir;
    const std::string text = dir.Write("text.tif", {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!', '!'});
    const ProgramRun run = testing::RunDump({"--map", text});
    EXPECT_EQ(run.out,
              "start\tend\tsize\tkind\towner\ttag\tblocks\tflags\n0\t10\t10\tunreferenced\t\t\t\t\n"
              "coverage\tsize 10\treferenced 0 (0.0%)\tunreferenced 10 (100.0%)\tpast-end 0\n");
    EXPECT_EQ(run.err,
              "tagskop-dump: " + text + ": The file begins with neither \"II\" nor \"MM\": it is not a TIFF file.\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(CheckView, CleanFileHasNoFindingsAndExitsZero)
{
    const TempDir dir;
    const ProgramRun run = testing::RunDump({"--check", dir.Write("grey.tif", GreyImage())});
    EXPECT_EQ(run.out, "offset\tseverity\tid\tpath\ttag\ttext\nsummary\terrors 0\twarnings 0\tnotes 0\tprofiles -\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(CheckView, ErrorGivesExitOneAndEveryFileIsListed)
{
    const TempDir dir;
    const std::string loop = dir.Write("loop.tif", GreyImage(true));
    const std::string grey = dir.Write("grey.tif", GreyImage());
    const ProgramRun run = testing::RunDump({"--check", loop, grey});
    EXPECT_EQ(
        run.out,
        "==> " + loop
            + " <==\noffset\tseverity\tid\tpath\ttag\ttext\n"
              "122\terror\tifd-loop\tIFD0\t\tThe next offset of IFD0 is 12, where IFD0 was read "
              "already on the way there: the chain loops.\n"
              "summary\terrors 1\twarnings 0\tnotes 0\tprofiles -\n\n==> "
            + grey
            + " <==\noffset\tseverity\tid\tpath\ttag\ttext\nsummary\terrors 0\twarnings 0\tnotes 0\tprofiles -\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(CheckView, JsonListsTheFindingsAndTheirCounts)
{
    const TempDir dir;
    const std::string loop = dir.Write("loop.tif", GreyImage(true));
    testing::SetModificationTime(loop, testing::kWrittenAt);
    const ProgramRun run = testing::RunDump({"--json", "--check", loop});
    EXPECT_EQ(run.out,
              "{\"name\":\"" + loop
                  + "\",\"findings\":[{\"offset\":122,\"severity\":\"error\",\"id\":\"ifd-loop\","
                    "\"path\":\"IFD0\",\"tag\":null,\"text\":\"The next offset of IFD0 is 12, where IFD0 was "
                    "read already on the way there: the chain loops.\"}],"
                    "\"summary\":{\"errors\":1,\"warnings\":0,\"notes\":0},\"profiles\":[],\"error\":null,"
                    "\"size\":126,\"modified\":\"2004-12-24T13:45:11.000000000Z\",\"writer\":null}\n");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(CheckView, FileThatCannotBeOpenedHasOnlyItsMessage)
{
    const TempDir dir;
    const std::string missing = dir.Path() + "/missing.tif";
    const ProgramRun run = testing::RunDump({"--check", missing});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tagskop-dump: " + missing + ": No such file or directory\n");
    EXPECT_EQ(run.exitCode, 1);
    const ProgramRun json = testing::RunDump({"--check", "--json", missing});
    EXPECT_EQ(json.out,
              "{\"name\":\"" + missing
                  + "\",\"findings\":[],\"summary\":{\"errors\":0,\"warnings\":0,\"notes\":0},"
                    "\"profiles\":[],\"error\":\"No such file or directory\",\"size\":null,\"modified\":null,"
                    "\"writer\":null}\n");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
};

const UsageCase kUsageCases[] = {
    {"SvgAlone", {"--svg", "x.tif"}, "--svg goes with --map, without --json"},
    {"SvgWithJson", {"--map", "--svg", "--json", "x.tif"}, "--svg goes with --map, without --json"},
    {"MapAndCheck", {"--map", "--check", "x.tif"}, "--tree, --map and --check exclude each other"},
    {"TreeAndMap", {"--tree", "--map", "x.tif"}, "--tree, --map and --check exclude each other"},
    {"ValuesWithoutTree", {"--values=3", "x.tif"}, "--values goes with --tree"},
    {"ValuesWithMap", {"--map", "--values=3", "x.tif"}, "--values goes with --tree"},
    {"ProfileWithoutCheck", {"--map", "--profile=cog", "x.tif"}, "--profile goes with --check"},
    {"UnknownProfile", {"--check", "--profile=cog,tiled", "x.tif"}, "unknown profile 'tiled'"},
    {"EmptyProfileName", {"--check", "--profile=cog,", "x.tif"}, "an empty profile name"},
    {"PolicyWithoutCheck", {"--tree", "--policy=/dev/null", "x.tif"}, "--policy goes with --check"},
    {"PolicyNotThere", {"--check", "--policy=/nonexistent/master.policy", "x.tif"},
     "cannot read the policy '/nonexistent/master.policy': No such file or directory"},
    {"NoFile", {"--tree"}, "missing file operand"},
    {"NothingAtAll", {}, "missing file operand"},
};

class AuditUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(AuditUsage, IsAUsageError)
{
    const ProgramRun run = testing::RunDump(GetParam().arguments);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("tagskop-dump: ") + GetParam().problem + "\nTry 'tagskop-dump --help'.\n");
    EXPECT_EQ(run.exitCode, 2);
}

INSTANTIATE_TEST_SUITE_P(Options, AuditUsage, ::testing::ValuesIn(kUsageCases), testing::CaseName());

} // namespace
} // namespace tagskop
