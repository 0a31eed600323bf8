// tagskop-dump --tree: the meanings beside the values, --hex, --ifd and --tag.
#include "tests/support/dump_run.h"
#include "tests/support/run_program.h"
#include "tests/support/structure_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::ProgramRun;
using testing::StructureBuilder;
using testing::TempDir;

std::string N(std::uint64_t value)
{
    return std::to_string(value);
}

std::vector<std::uint8_t> Text(std::string_view text)
{
    return {text.begin(), text.end()};
}

// IFD0 with a rational in a value area, a SubIFD past the end of the file
// and an EXIF and a GPS child; the GPS IFD's latitude stands before its
// reference.
struct ChildrenFile {
    StructureBuilder file{ByteOrder::Little, false};
    std::size_t resolution = 0, ifd0 = 0, exif = 0, gps = 0, latitude = 0, comment = 0;

    explicit ChildrenFile(std::size_t commentBytes = 24)
    {
        resolution = file.AppendValues({72, 1}, 4);
        latitude = file.AppendValues({48, 1, 51, 1, 2960, 100}, 4);
        comment = file.Size();
        std::vector<std::uint8_t> text = Text(std::string_view("ASCII\0\0\0", 8));
        text.resize(commentBytes, 'a');
        file.AppendBytes(text);
        ifd0 = file.Size();
        file.SetFirstOffset(ifd0);
        file.AppendIfd({file.Inline(259, 3, {5}, 2), file.AtOffset(282, 5, 1, resolution),
                        file.Inline(330, 4, {1'000'000}, 4), file.Inline(34665, 4, {0}, 4),
                        file.Inline(34853, 4, {0}, 4)});
        exif = file.Size();
        file.PutNumber(file.FieldPosition(ifd0, 3), exif, 4);
        file.AppendIfd({file.Inline(259, 3, {77}, 2), file.AtOffset(37510, 7, commentBytes, comment),
                        file.Inline(37385, 3, {0x19}, 2)});
        gps = file.Size();
        file.PutNumber(file.FieldPosition(ifd0, 4), gps, 4);
        file.AppendIfd({file.AtOffset(2, 5, 3, latitude), file.Inline(1, 2, {'N', 0}, 1)});
    }

    // Where entry i of the IFD at ifd stands.
    static std::uint64_t At(std::size_t ifd, std::size_t i) { return ifd + 2 + 12 * i; }
};

TEST(TreeMeaning, ValuesHaveTheirMeaningInBothForms)
{
    const TempDir dir;
    const ChildrenFile sample;
    const std::string path = dir.Write("children.tif", sample.file.Bytes());
    const ProgramRun tsv = testing::RunDump({"--tree", path});
    EXPECT_EQ(tsv.exitCode, 0) << tsv.err;
    for (const std::string& line :
         {"entry\tIFD0\t259\t0x0103\tCompression\tSHORT\t3\t1\tinline\t5\tLZW\t" + N(ChildrenFile::At(sample.ifd0, 0))
              + "\n",
          "entry\tIFD0\t282\t0x011A\tXResolution\tRATIONAL\t5\t1\t" + N(sample.resolution) + "\t72 (72/1)\t\t"
              + N(ChildrenFile::At(sample.ifd0, 1)) + "\n",
          std::string("entry\tIFD0/Exif\t259\t0x0103\tCompression\tSHORT\t3\t1\tinline\t77\tunknown\t"),
          "\tUserComment\tUNDEFINED\t7\t24\t" + N(sample.comment)
              + "\t65 83 67 73 73 0 0 0 97 97 97 97 97 97 97 97 97 97 97 97 97 97 97 97\tASCII: aaaaaaaaaaaaaaaa\t",
          std::string("\tFlash\tSHORT\t3\t1\tinline\t25\tfired, auto\t"),
          "entry\tIFD0/GPS\t2\t0x0002\tGPSLatitude\tRATIONAL\t5\t3\t" + N(sample.latitude)
              + "\t48 (48/1) 51 (51/1) 29.6 (2960/100)\t48° 51' 29.6\" N\t" + N(ChildrenFile::At(sample.gps, 0)) + "\n",
          std::string("entry\tIFD0/GPS\t1\t0x0001\tGPSLatitudeRef\tASCII\t2\t2\tinline\tN\tnorth\t")})
        EXPECT_NE(tsv.out.find(line), std::string::npos) << line << "\n" << tsv.out;

    const ProgramRun json = testing::RunDump({"--tree", "--json", path});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    for (const std::string& member :
         {"\"count\":1,\"position\":" + N(ChildrenFile::At(sample.ifd0, 0))
              + ",\"offset\":null,\"values\":[5],\"values_complete\":true,\"meaning\":\"LZW\"}",
          std::string("\"values\":[[72,1]],\"values_complete\":true,\"meaning\":null}"),
          std::string("\"values_complete\":true,\"meaning\":\"ASCII: aaaaaaaaaaaaaaaa\"}"),
          std::string("\"values\":[[48,1],[51,1],[2960,100]],\"values_complete\":true,"
                      "\"meaning\":\"48° 51' 29.6\\\" N\"}")})
        EXPECT_NE(json.out.find(member), std::string::npos) << member << "\n" << json.out;
}

// A meaning comes from the values read and is bounded, whatever the text.
TEST(TreeMeaning, ALongCommentIsQuotedSoFar)
{
    const TempDir dir;
    const ChildrenFile sample(100'000);
    const std::string path = dir.Write("comment.tif", sample.file.Bytes());
    const ProgramRun tsv = testing::RunDump({"--tree", path});
    EXPECT_EQ(tsv.exitCode, 0) << tsv.err;
    EXPECT_NE(tsv.out.find(" ... (100000 values)\tASCII: aaaaaaaaaaaaaaaa…\t"), std::string::npos) << tsv.out;
    const ProgramRun json = testing::RunDump({"--tree", "--json", path});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find(",\"meaning\":\"ASCII: " + std::string(128, 'a') + "…\"}"), std::string::npos);
}

TEST(TreeSelection, HexWritesOffsetsAndPositionsTwiceInTheTsvOnly)
{
    const TempDir dir;
    const ChildrenFile sample;
    const std::string path = dir.Write("hex.tif", sample.file.Bytes());
    const auto hex = [](std::uint64_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "%llu (0x%llX)", static_cast<unsigned long long>(value),
                      static_cast<unsigned long long>(value));
        return std::string(text);
    };
    const ProgramRun run = testing::RunDump({"--tree", "--hex", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line : {"ifd\tIFD0\t" + hex(sample.ifd0) + "\t5\t0 (0x0)\t\n",
                                    "entry\tIFD0\t259\t0x0103\tCompression\tSHORT\t3\t1\tinline\t5\tLZW\t"
                                        + hex(ChildrenFile::At(sample.ifd0, 0)) + "\n",
                                    "entry\tIFD0\t282\t0x011A\tXResolution\tRATIONAL\t5\t1\t" + hex(sample.resolution)
                                        + "\t72 (72/1)\t\t" + hex(ChildrenFile::At(sample.ifd0, 1)) + "\n",
                                    "link\tIFD0/SubIFD0\t" + hex(1'000'000) + "\tpast the end of the file\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;

    const ProgramRun json = testing::RunDump({"--tree", "--json", path});
    const ProgramRun jsonHex = testing::RunDump({"--tree", "--json", "--hex", path});
    EXPECT_EQ(jsonHex.exitCode, 0) << jsonHex.err;
    EXPECT_EQ(jsonHex.out, json.out);
}

// --ifd=PATH: one IFD with the links it holds; a path that a file does not
// have is that file's failure, and the files after it are read on.
TEST(TreeSelection, OneIfdByItsPath)
{
    const TempDir dir;
    const ChildrenFile sample;
    const std::string path = dir.Write("one.tif", sample.file.Bytes());
    const std::string facts = "format\tclassic\tII\nsize\t" + N(sample.file.Size()) + "\n";

    const ProgramRun exif = testing::RunDump({"--tree", "--ifd=IFD0/Exif", path});
    EXPECT_EQ(exif.exitCode, 0) << exif.err;
    EXPECT_EQ(exif.out.substr(0, exif.out.find("entry")), facts + "ifd\tIFD0/Exif\t" + N(sample.exif) + "\t3\t0\t\n");
    EXPECT_EQ(exif.out.find("IFD0\t"), std::string::npos) << exif.out;
    EXPECT_NE(exif.out.find("entry\tIFD0/Exif\t37385\t"), std::string::npos) << exif.out;

    const ProgramRun first = testing::RunDump({"--tree", "--ifd", "IFD0", path});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("link\tIFD0/SubIFD0\t1000000\t"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("IFD0/Exif\t"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("IFD0/GPS\t"), std::string::npos) << first.out;

    const ProgramRun missing = testing::RunDump({"--tree", "--ifd=IFD0/Interop", path, path});
    EXPECT_EQ(missing.exitCode, 1);
    const std::string line = "tagskop-dump: " + path + ": the file has no IFD IFD0/Interop\n";
    EXPECT_EQ(missing.err, line + line);
    EXPECT_EQ(missing.out, "==> " + path + " <==\n" + facts + "\n==> " + path + " <==\n" + facts);
    const ProgramRun json = testing::RunDump({"--tree", "--json", "--ifd=IFD0/Interop", path});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.out.find("\"ifds\":[],\"bounds_reached\":[],\"error\":\"the file has no IFD IFD0/Interop\"}"),
              std::string::npos)
        << json.out;
}

// --tag=NAME|NUMBER: the entries of one tag in every IFD that has it, a name
// in the numbering of each kind of IFD.
TEST(TreeSelection, OneTagInEveryIfd)
{
    const TempDir dir;
    const ChildrenFile sample;
    const std::string path = dir.Write("tag.tif", sample.file.Bytes());
    struct Case {
        const char* option;
        std::vector<std::string> paths; // of the IFDs listed, each with one entry
    };
    const Case cases[] = {
        {"--tag=Compression", {"IFD0", "IFD0/Exif"}}, {"--tag=compression", {"IFD0", "IFD0/Exif"}},
        {"--tag=259", {"IFD0", "IFD0/Exif"}},         {"--tag=0x103", {"IFD0", "IFD0/Exif"}},
        {"--tag=GPSLatitude", {"IFD0/GPS"}},          {"--tag=2", {"IFD0/GPS"}},
        {"--tag=UserComment", {"IFD0/Exif"}},         {"--tag=GDAL_NODATA", {}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = testing::RunDump({"--tree", c.option, path});
        EXPECT_EQ(run.exitCode, 0) << c.option << run.err;
        std::vector<std::string> ifds;
        std::size_t entries = 0;
        for (std::size_t start = 0; start < run.out.size();) {
            const std::size_t end = run.out.find('\n', start);
            const std::string line = run.out.substr(start, end - start);
            if (line.rfind("ifd\t", 0) == 0)
                ifds.push_back(line.substr(4, line.find('\t', 4) - 4));
            entries += line.rfind("entry\t", 0) == 0;
            EXPECT_NE(line.rfind("link\t", 0), 0u) << c.option;
            start = end + 1;
        }
        EXPECT_EQ(ifds, c.paths) << c.option;
        EXPECT_EQ(entries, c.paths.size()) << c.option;
    }
}

// The keys of a GeoKeyDirectory are shown with its entry alone.
TEST(TreeSelection, GeoKeysGoWithTheirDirectoryTag)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Little, false);
    const std::size_t keys = file.AppendValues({1, 1, 0, 0}, 2);
    file.SetFirstOffset(file.Size());
    file.AppendIfd({file.Inline(259, 3, {1}, 2), file.AtOffset(34735, 3, 4, keys)});
    const std::string path = dir.Write("geo.tif", file.Bytes());
    const ProgramRun all = testing::RunDump({"--tree", path});
    ASSERT_NE(all.out.find("\ngeokeys\tIFD0\t"), std::string::npos) << all.out;
    const ProgramRun directory = testing::RunDump({"--tree", "--tag=GeoKeyDirectoryTag", path});
    EXPECT_NE(directory.out.find("\ngeokeys\tIFD0\t"), std::string::npos) << directory.out;
    const ProgramRun other = testing::RunDump({"--tree", "--tag=Compression", path});
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_NE(other.out.find("\tCompression\t"), std::string::npos) << other.out;
    EXPECT_EQ(other.out.find("geokey"), std::string::npos) << other.out;
}

TEST(TreeSelection, OptionsOfTheTreeAloneAndTheirValues)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--hex", "x.tif"}, "--hex, --ifd and --tag go with --tree"},
        {{"--map", "--ifd=IFD0", "x.tif"}, "--hex, --ifd and --tag go with --tree"},
        {{"--check", "--tag=259", "x.tif"}, "--hex, --ifd and --tag go with --tree"},
        {{"--tree", "--tag=Nope", "x.tif"}, "invalid tag 'Nope'"},
        {{"--tree", "--tag=65536", "x.tif"}, "invalid tag '65536'"},
        {{"--tree", "--tag=0x", "x.tif"}, "invalid tag '0x'"},
        {{"--tree", "--tag=", "x.tif"}, "invalid tag ''"},
        {{"--tree", "--ifd=", "x.tif"}, "invalid IFD path ''"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = testing::RunDump(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err, "tagskop-dump: " + c.message + "\nTry 'tagskop-dump --help'.\n");
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace tagskop
