// tagskop-dump --json: one object per FILE on one line, strict JSON, with the
// texts of the TSV output unescaped.
#include "tests/cli/strict_json.h"
#include "tests/support/case_name.h"
#include "tests/support/dump_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace tagskop {
namespace {

using testing::RunDump;
using testing::TempDir;
using testing::TiffBuilder;

// A file whose Software text (tag 0x0131) holds the given bytes, read from
// its value area: more than 3 bytes, at most 99.
std::vector<std::uint8_t> TextTiff(const std::string& text)
{
    TiffBuilder tiff;
    const auto at = static_cast<std::uint32_t>(tiff.Size());
    for (const char c : text)
        tiff.AppendBytes({static_cast<std::uint8_t>(c)});
    tiff.AppendBytes({0, 0});
    tiff.SetFirstOffset(static_cast<std::uint32_t>(tiff.Size()));
    tiff.AppendDirectory({tiff.AtOffset(0x0131, 2, static_cast<std::uint32_t>(text.size() + 1), at)});
    return tiff.Bytes();
}

struct TextCase {
    const char* name;
    std::string bytes; // in the file, read as Windows-1252
    std::string json;  // the Software row's value as a JSON string
};

const TextCase kTextCases[] = {
    {"Quotes", "say \"cheese\"", R"("say \"cheese\"")"},
    {"Backslash", "C:\\scan\\", R"("C:\\scan\\")"},
    {"NamedControls", "a\tb\nc\rd\be\ff", R"("a\tb\nc\rd\be\ff")"},
    {"OtherControls", "<\x01\x1f\x7f>", R"("<\u0001\u001f\u007f>")"},
    {"Windows1252High", "\x80\x81\x8d\x9f\xa0\xe4", "\"\u20AC\\u0081\\u008d\u0178\u00A0\u00E4\""},
    {"AllPlain", "tagskop 1.0 x86-64 / 2004-12-24", R"("tagskop 1.0 x86-64 / 2004-12-24")"},
};

class JsonTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonTextTest, TextsAreEscapedAsStrictJson)
{
    const TextCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.Write("text.tif", TextTiff(c.bytes));
    testing::SetModificationTime(path, testing::kWrittenAt);
    const testing::ProgramRun run = RunDump({"--json", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(R"(["0131","Software",)" + c.json + "]"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonTextTest, ::testing::ValuesIn(kTextCases), testing::CaseName());

TEST(JsonDump, ObjectHoldsNameFactsRowsStatusAndError)
{
    const TempDir dir;
    const std::string path = dir.Write("a.tif", TextTiff("xyzzy"));
    testing::SetModificationTime(path, testing::kWrittenAt);
    const std::string missing = dir.Path() + "/missing.tif";
    const testing::ProgramRun run = RunDump({"--json", path, missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tagskop-dump: " + missing + ": Ungültiges Argument zum Codieren des Datums.\n");
    EXPECT_EQ(run.out,
              "{\"name\":\"" + path + "\",\"facts\":{\"Pfad\":\"" + dir.Path() + "/\",\"Datei\":\"a.tif\",\"Größe\":\""
                  + std::to_string(TextTiff("xyzzy").size())
                  + " Bytes\",\"Flags\":\"---A----\",\"Datum\":\"12/24/04 13:45:10\"},"
                    "\"rows\":[[\"Sektion\",\"Feld\",\"Wert\"],[\"Hdr I\",\"Adr IFD1\",\"0000000F\"],"
                    "[\"IFD\",\"Anz.Tags\",\"1\"],[\"0131\",\"Typ/Anz\",\"2/6\"],[\"0131\",\"Software\",\"xyzzy\"],"
                    "[\"IFD\",\"Adr IFDx\",\"00000000\"]],\"status\":\"1 Directories (0 Daten-Blöcke)\","
                    "\"error\":null}\n"
                    "{\"name\":\""
                  + missing + "\",\"facts\":{\"Pfad\":\"" + dir.Path()
                  + "/\",\"Datei\":\"missing.tif\",\"Größe\":\"\",\"Flags\":\"--------\",\"Datum\":\"\"},"
                    "\"rows\":[[\"\",\"\",\"\"],[\"\",\"\",\"\"]],\"status\":\"\","
                    "\"error\":\"Ungültiges Argument zum Codieren des Datums.\"}\n");
}

TEST(JsonDump, NameThatIsNotUtf8KeepsItsBytes)
{
    const TempDir dir;
    const std::string path = dir.Write("caf\xe9\x80.tif", TextTiff("xyzzy"));
    testing::SetModificationTime(path, testing::kWrittenAt);
    const testing::ProgramRun run = RunDump({"--json", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string hex;
    for (const char c : path) {
        constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    EXPECT_EQ(run.out.rfind("{\"name\":\"" + dir.Path() + "/caf\uFFFD\uFFFD.tif\",\"name_bytes\":\"" + hex
                                + "\",\"facts\":{\"Pfad\":\"" + dir.Path() + "/\",\"Datei\":\"caf\uFFFD\uFFFD.tif\",",
                            0),
              0u)
        << run.out;
    // A name that is UTF-8 has no name_bytes.
    const std::string plain = dir.Write("café.tif", TextTiff("xyzzy"));
    EXPECT_EQ(RunDump({"--json", plain}).out.find("name_bytes"), std::string::npos);
}

// Every line of every case, parsed by strict parsers: python3's json and jq.
TEST(JsonDump, EveryLineParsesWithStrictParsers)
{
    const TempDir dir;
    std::vector<std::string> arguments = {"--json"};
    for (const TextCase& c : kTextCases) {
        arguments.push_back(dir.Write(std::string(c.name) + ".tif", TextTiff(c.bytes)));
        testing::SetModificationTime(arguments.back(), testing::kWrittenAt);
    }
    arguments.push_back(dir.Write("a\tb\"c\\\x01\xff.tif", TextTiff("y")));
    arguments.push_back(dir.Path() + "/missing.tif");
    arguments.push_back("/dev/null");
    const testing::ProgramRun run = RunDump(arguments);
    EXPECT_EQ(run.exitCode, 1);
    const std::size_t objects = arguments.size() - 1;
    const testing::ProgramRun jq = testing::ParseStrictly(
        dir, run.out,
        "    keys = [k for k in o if k != 'name_bytes']\n"
        "    assert keys == ['name', 'facts', 'rows', 'status', 'error'], keys\n"
        "    assert list(o['facts']) == ['Pfad', 'Datei', 'Größe', 'Flags', 'Datum']\n"
        "    assert all(len(row) == 3 and all(isinstance(c, str) for c in row) for row in o['rows'])\n",
        ".name", objects);
    EXPECT_EQ(std::count(jq.out.begin(), jq.out.end(), '\n'), static_cast<long>(objects));
}

} // namespace
} // namespace tagskop
