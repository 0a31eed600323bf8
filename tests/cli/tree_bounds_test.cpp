// tagskop-dump --tree: its bounds per file, reached by small files built
// here, and the values that its JSON keeps whole.
#include "tests/support/dump_run.h"
#include "tests/support/structure_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::StructureBuilder;
using testing::TempDir;

std::size_t Lines(const std::string& text, const std::string& start)
{
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\n" + start, at)) != std::string::npos; ++at)
        ++lines;
    return lines;
}

// 200 entries that share one value area of 4 KiB: every entry's values are
// read until the file's budget of value bytes (8 per byte of the file and
// 64 KiB) is spent, and the output says so.
TEST(TreeBounds, ValueBytesPerFileEndWhereEntriesShareOneArea)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Little, false);
    const std::size_t area = file.Size();
    file.AppendBytes(std::vector<std::uint8_t>(4096, 7));
    file.SetFirstOffset(file.Size());
    std::vector<StructureBuilder::Entry> entries(200, file.AtOffset(700, 1, 4096, area));
    file.AppendIfd(entries);
    const std::string path = dir.Write("shared.tif", file.Bytes());
    const std::size_t bound = 64 * file.Size() + (1u << 20);

    const ProgramRun tsv = testing::RunDump({"--tree", "--values=4096", path});
    EXPECT_EQ(tsv.exitCode, 0) << tsv.err;
    EXPECT_TRUE(tsv.out.ends_with("\nbound\tvalue-bytes-per-file\n")) << tsv.out.substr(tsv.out.size() - 200);
    EXPECT_EQ(Lines(tsv.out, "entry\t"), 200u);
    EXPECT_LT(tsv.out.size(), bound);
    // What the budget holds: (8 × size + 64 KiB) / 4096 entries' values whole.
    const std::size_t whole = (8 * file.Size() + 65536) / 4096;
    EXPECT_EQ(Lines(tsv.out, "entry\tIFD0\t700\t0x02BC\tXMP\tBYTE\t1\t4096\t" + std::to_string(area) + "\t7 7"),
              whole + 1);

    const ProgramRun json = testing::RunDump({"--tree", "--json", path});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("],\"bounds_reached\":[\"value-bytes-per-file\"],\"error\":null}\n"), std::string::npos);
    EXPECT_LT(json.out.size(), bound);
}

// IFDs whose SubIFDs name IFD0 1,024 times each: more links than the file's
// budget of records (one per 8 bytes of the file and 1,024) holds.
TEST(TreeBounds, RecordsPerFileEndWhereLinksRepeat)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Big, false);
    const std::size_t area = file.Size();
    file.AppendBytes(std::vector<std::uint8_t>(4096, 0));
    std::size_t at = file.Size();
    file.SetFirstOffset(at);
    for (int i = 0; i < 4; ++i) {
        const std::size_t next = file.AppendIfd({file.AtOffset(330, 4, 1024, area)});
        if (i < 3)
            file.PutOffset(next, file.Size());
    }
    for (std::size_t i = 0; i < 1024; ++i)
        file.PutNumber(area + 4 * i, at, 4);
    const std::string path = dir.Write("links.tif", file.Bytes());
    const std::size_t records = file.Size() / 8 + 1024;

    const ProgramRun tsv = testing::RunDump({"--tree", path});
    EXPECT_EQ(tsv.exitCode, 0) << tsv.err;
    EXPECT_TRUE(tsv.out.ends_with("\nbound\trecords-per-file\n"));
    EXPECT_EQ(Lines(tsv.out, "ifd\t") + Lines(tsv.out, "entry\t") + Lines(tsv.out, "link\t"), records);

    const ProgramRun json = testing::RunDump({"--tree", "--json", path});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"bounds_reached\":[\"records-per-file\"]"), std::string::npos);
}

// A text that is not UTF-8 keeps its bytes, a FLOAT is the shortest text of
// the float, a negative zero keeps its sign, and a C1 control is escaped, in
// both forms.
TEST(TreeBounds, JsonKeepsEveryByteAndEveryFloat)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Little, false);
    const std::size_t make = file.Size();
    file.AppendBytes(std::vector<std::uint8_t>{'C', 'a', 'f', 0xE9, 0});
    const std::size_t doubles = file.AppendValues({std::bit_cast<std::uint64_t>(-0.0)}, 8);
    file.SetFirstOffset(file.Size());
    file.AppendIfd({file.AtOffset(271, 2, 5, make), file.Inline(305, 2, {0xC2, 0x9F, 0}, 1),
                    file.Inline(33304, 11, {std::bit_cast<std::uint32_t>(5.123457f)}, 4),
                    file.Inline(33305, 11, {std::bit_cast<std::uint32_t>(-0.0f)}, 4),
                    file.AtOffset(33306, 12, 1, doubles)});
    const std::string path = dir.Write("values.tif", file.Bytes());

    const ProgramRun tsv = testing::RunDump({"--tree", path});
    EXPECT_EQ(tsv.exitCode, 0) << tsv.err;
    for (const std::string& values : {"\t5\t" + std::to_string(make) + "\tCaf\\xE9\t\t",
                                      std::string("\tinline\t\\u009F\t\t"), std::string("\tinline\t5.123457\t\t"),
                                      std::string("\tinline\t-0.0\t\t"), "\t" + std::to_string(doubles) + "\t-0.0\t\t"})
        EXPECT_NE(tsv.out.find(values), std::string::npos) << values << "\n" << tsv.out;

    const ProgramRun json = testing::RunDump({"--tree", "--json", path});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    for (const std::string values :
         {"\"values\":[\"Caf\xEF\xBF\xBD\"],\"values_bytes\":\"436166e900\",\"values_complete\":true",
          "\"values\":[\"\\u009f\"],\"values_complete\":true", "\"values\":[5.123457],",
          "\"values\":[-0.0],\"values_complete\":true,\"meaning\":null},{\"tag\":33306",
          "\"values\":[-0.0],\"values_complete\":true,\"meaning\":null}]"})
        EXPECT_NE(json.out.find(values), std::string::npos) << values << "\n" << json.out;
}

} // namespace
} // namespace tagskop
