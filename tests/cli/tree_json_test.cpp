// tagskop-dump --tree --json: one typed object per file.
#include "tests/cli/strict_json.h"
#include "tests/support/dump_run.h"
#include "tests/support/run_program.h"
#include "tests/support/structure_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::StructureBuilder;
using testing::TempDir;

// German settings and a zone with summer time, which the JSON must not show.
const std::vector<std::string> kGermanSettings{"LC_ALL=de_DE.UTF-8", "TZ=Europe/Berlin"};

ProgramRun Dump(const std::vector<std::string>& arguments)
{
    return testing::RunDump(arguments, kGermanSettings);
}

std::string N(std::uint64_t value)
{
    return std::to_string(value);
}

// Typed values whatever the locale, a date in UTC from 1970 on, and the
// offset of values in the value field null.
TEST(TreeJson, ObjectHoldsTypedValues)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Big, true);
    const std::size_t rational = file.AppendValues({5, 2, 1, 0}, 4);
    const std::size_t reals =
        file.AppendValues({0x3FF8000000000000ull, 0x7FF8000000000000ull, 0xFFF0000000000000ull}, 8);
    const std::size_t signedValues = file.AppendValues({0xFFFFFFFFu, 0xFFFFFFFEu, 3}, 4);
    const std::size_t ifd = file.Size();
    file.SetFirstOffset(ifd);
    file.AppendIfd({file.Inline(256, 16, {1ull << 40}, 8), file.AtOffset(282, 10, 2, rational),
                    file.AtOffset(339, 12, 3, reals), file.AtOffset(340, 9, 3, signedValues),
                    file.Inline(305, 2, {'a', 0, 'b', 0}, 1), file.AtOffset(700, 1, 10, 1'000'000),
                    file.Inline(9, 77, {1}, 1)});
    const std::string path = dir.Write("typed.tif", file.Bytes());
    testing::SetModificationTime(path, 0);
    const ProgramRun run = Dump({"--tree", "--json", path});
    // Entry i of the BigTIFF IFD stands at ifd + 8 + 20 i.
    const auto P = [&](std::size_t i) { return N(ifd + 8 + 20 * i); };
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "{\"name\":\"" + path + "\",\"format\":\"bigtiff\",\"byte_order\":\"MM\",\"size\":" + N(file.Size())
            + ",\"modified\":\"1970-01-01T00:00:00Z\",\"ifds\":[{\"path\":\"IFD0\",\"offset\":" + N(ifd)
            + ",\"next\":0,\"entry_count\":7,\"truncated\":false,\"entries\":["
              "{\"tag\":256,\"name\":\"ImageWidth\",\"type\":16,\"type_name\":\"LONG8\",\"count\":1,\"position\":"
            + P(0)
            + ","
              "\"offset\":null,\"values\":[1099511627776],\"values_complete\":true,\"meaning\":null},"
              "{\"tag\":282,\"name\":\"XResolution\",\"type\":10,\"type_name\":\"SRATIONAL\",\"count\":2,\"position\":"
            + P(1)
            + ","
              "\"offset\":"
            + N(rational)
            + ",\"values\":[[5,2],[1,0]],\"values_complete\":true,\"meaning\":null},"
              "{\"tag\":339,\"name\":\"SampleFormat\",\"type\":12,\"type_name\":\"DOUBLE\",\"count\":3,\"position\":"
            + P(2)
            + ","
              "\"offset\":"
            + N(reals)
            + ",\"values\":[1.5,\"NaN\",\"-Infinity\"],\"values_complete\":true,\"meaning\":null},"
              "{\"tag\":340,\"name\":\"SMinSampleValue\",\"type\":9,\"type_name\":\"SLONG\",\"count\":3,\"position\":"
            + P(3)
            + ","
              "\"offset\":"
            + N(signedValues)
            + ",\"values\":[-1,-2,3],\"values_complete\":true,\"meaning\":null},"
              "{\"tag\":305,\"name\":\"Software\",\"type\":2,\"type_name\":\"ASCII\",\"count\":4,\"position\":"
            + P(4)
            + ","
              "\"offset\":null,\"values\":[\"a\",\"b\"],\"values_complete\":true,\"meaning\":null},"
              "{\"tag\":700,\"name\":\"XMP\",\"type\":1,\"type_name\":\"BYTE\",\"count\":10,\"position\":"
            + P(5)
            + ","
              "\"offset\":1000000,\"values\":[],\"values_complete\":false,\"meaning\":null},"
              "{\"tag\":9,\"name\":null,\"type\":77,\"type_name\":null,\"count\":1,\"position\":"
            + P(6)
            + ","
              "\"offset\":null,\"values\":[],\"values_complete\":false,\"meaning\":null}]}],\"bounds_reached\":[],"
              "\"error\":null}\n");
}

TEST(TreeJson, FileNotReadHasItsErrorAndNullFacts)
{
    const TempDir dir;
    const std::string path = dir.Write("v44.tif", {'I', 'I', 44, 0, 8, 0, 0, 0});
    testing::SetModificationTime(path, testing::kWrittenAt);
    const std::string missing = dir.Path() + "/missing.tif";
    // In the C locale, for the system's reason in English.
    const ProgramRun run = testing::RunDump({"--tree", "--json", path, missing}, {"LC_ALL=C"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out,
              "{\"name\":\"" + path
                  + "\",\"format\":null,\"byte_order\":null,\"size\":8,\"modified\":\"2004-12-24T13:45:11Z\","
                    "\"ifds\":[],\"bounds_reached\":[],\"error\":\"The header gives the version 44; TIFF has 42 and "
                    "BigTIFF 43.\"}\n"
                    "{\"name\":\""
                  + missing
                  + "\",\"format\":null,\"byte_order\":null,\"size\":null,\"modified\":null,\"ifds\":[],"
                    "\"bounds_reached\":[],\"error\":\"No such file or directory\"}\n");
}

// Every value of a large array by default; at most N with --values=N, and
// values_complete says the rest is left out.
TEST(TreeJson, ValuesBeyondTheCountAskedForAreLeftOut)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Little, false);
    file.AppendIfd({file.AtOffset(273, 1, 70000, 0)});
    const std::size_t area = file.Size();
    file.PutNumber(file.FieldPosition(8, 0), area, 4);
    file.AppendBytes(std::vector<std::uint8_t>(70000, 7));
    const std::string path = dir.Write("many.tif", file.Bytes());
    const auto sevens = [](int count) {
        std::string values = "[7";
        for (int i = 1; i < count; ++i)
            values += ",7";
        return values + "]";
    };
    const ProgramRun all = Dump({"--tree", "--json", path});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.out.find("\"values\":" + sevens(70000) + ",\"values_complete\":true,\"meaning\":null}"),
              std::string::npos);
    const ProgramRun some = Dump({"--tree", "--json", "--values=65536", path});
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_NE(some.out.find("\"values\":" + sevens(65536) + ",\"values_complete\":false,\"meaning\":null}"),
              std::string::npos);
}

// Every object parses with python3's json and with jq, with its members in order.
TEST(TreeJson, EveryLineParsesWithStrictParsers)
{
    const TempDir dir;
    std::vector<std::string> arguments = {"--tree", "--json"};
    for (const bool big : {false, true}) {
        for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
            StructureBuilder file(order, big);
            const std::size_t text = file.Size();
            // 9 bytes: in a value area in either format.
            file.AppendBytes(std::vector<std::uint8_t>{'"', '\\', '\n', 0x01, 0xFF, 0xC3, 0xA4, 'x', 0});
            file.SetFirstOffset(file.Size());
            file.AppendIfd({file.AtOffset(270, 2, 9, text), file.Inline(11, 11, {0x7F800000}, 4)}, 3);
            arguments.push_back(dir.Write("f" + std::to_string(arguments.size()) + ".tif", file.Bytes()));
        }
    }
    arguments.push_back("/dev/null");
    const ProgramRun run = Dump(arguments);
    EXPECT_EQ(run.exitCode, 1);
    const std::size_t objects = arguments.size() - 2;
    const ProgramRun jq = testing::ParseStrictly(
        dir, run.out,
        "    assert list(o) == ['name', 'format', 'byte_order', 'size', 'modified', 'ifds',\n"
        "                       'bounds_reached', 'error'], list(o)\n"
        "    for ifd in o['ifds']:\n"
        "        assert list(ifd) == ['path', 'offset', 'next', 'entry_count', 'truncated', 'entries']\n"
        "        text, real = ifd['entries']\n"
        "        assert list(text) == ['tag', 'name', 'type', 'type_name', 'count', 'position', 'offset',\n"
        "                              'values', 'values_bytes', 'values_complete', 'meaning'], list(text)\n"
        "        assert bytes.fromhex(text['values_bytes']) == b'\"\\\\\\n\\x01\\xff\\xc3\\xa4x\\x00'\n"
        "        assert list(real) == ['tag', 'name', 'type', 'type_name', 'count', 'position', 'offset',\n"
        "                              'values', 'values_complete', 'meaning'], list(real)\n",
        ".ifds[0].entries[0].values[0]", objects);
    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected += "\"\\\"\\\\\\n\\u0001\uFFFD\u00E4x\"\n";
    EXPECT_EQ(jq.out, expected + "null\n");
}

} // namespace
} // namespace tagskop
