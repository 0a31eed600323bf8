// tagskop-dump --tree: the whole structure as tab-separated lines, its exit
// status and its messages.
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

std::string N(std::uint64_t value)
{
    return std::to_string(value);
}

// A file of every kind of line: arrays, a rational, a text, an EXIF child
// with a zero denominator, and a SubIFD past the end of the file.
struct SampleFile {
    StructureBuilder file;
    std::size_t ifd0 = 0, exif = 0, bits = 0, strips = 0, resolution = 0, text = 0, exposure = 0;

    SampleFile(ByteOrder order, bool bigTiff) : file(order, bigTiff)
    {
        resolution = file.AppendValues({1, 2}, 4);
        exposure = file.AppendValues({3, 0}, 4);
        bits = file.AppendValues({8, 8, 8, 8, 8}, 2);
        const std::vector<std::uint8_t> software = {'t', 'a', 'g', 's', '\t', 'k', 'o', 'p', 0};
        text = file.Size();
        file.AppendBytes(software);
        strips = file.AppendValues({100, 200, 300, 400, 500, 600}, 4);
        ifd0 = file.Size();
        file.SetFirstOffset(ifd0);
        file.AppendIfd({file.AtOffset(258, 3, 5, bits), file.AtOffset(273, 4, 6, strips),
                        file.AtOffset(282, 5, 1, resolution), file.AtOffset(305, 2, 9, text),
                        file.Inline(330, 4, {1'000'000}, 4), file.Inline(34665, 4, {0}, 4),
                        file.Inline(65000, 99, {7}, 2)});
        exif = file.Size();
        file.PutNumber(file.FieldPosition(ifd0, 5), exif, 4);
        file.AppendIfd({file.AtOffset(33434, 5, 1, exposure), file.Inline(36864, 7, {'0', '2', '3', '2'}, 1)});
    }
};

TEST(TreeDump, LinesOfAClassicFile)
{
    const TempDir dir;
    const SampleFile sample(ByteOrder::Little, false);
    const std::string path = dir.Write("sample.tif", sample.file.Bytes());
    const ProgramRun run = testing::RunDump({"--tree", "--values=4", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Entry i of an IFD at ifd stands at ifd + 2 + 12 i.
    const auto at = [](std::size_t ifd, std::size_t i) { return "\t" + N(ifd + 2 + 12 * i) + "\n"; };
    EXPECT_EQ(run.out,
              "format\tclassic\tII\n"
              "size\t"
                  + N(sample.file.Size())
                  + "\n"
                    "ifd\tIFD0\t"
                  + N(sample.ifd0)
                  + "\t7\t0\t\n"
                    "entry\tIFD0\t258\t0x0102\tBitsPerSample\tSHORT\t3\t5\t"
                  + N(sample.bits) + "\t8 8 8 8 ... (5 values)\t" + at(sample.ifd0, 0)
                  + "entry\tIFD0\t273\t0x0111\tStripOffsets\tLONG\t4\t6\t" + N(sample.strips)
                  + "\t100 200 300 400 ... (6 values)\t" + at(sample.ifd0, 1)
                  + "entry\tIFD0\t282\t0x011A\tXResolution\tRATIONAL\t5\t1\t" + N(sample.resolution) + "\t0.5 (1/2)\t"
                  + at(sample.ifd0, 2) + "entry\tIFD0\t305\t0x0131\tSoftware\tASCII\t2\t9\t" + N(sample.text)
                  + "\ttags\\tkop\t" + at(sample.ifd0, 3)
                  + "entry\tIFD0\t330\t0x014A\tSubIFDs\tLONG\t4\t1\tinline\t1000000\t" + at(sample.ifd0, 4)
                  + "entry\tIFD0\t34665\t0x8769\tExifIFDPointer\tLONG\t4\t1\tinline\t" + N(sample.exif) + "\t"
                  + at(sample.ifd0, 5) + "entry\tIFD0\t65000\t0xFDE8\t\t\t99\t1\t-\t(unknown type: values not read)\t"
                  + at(sample.ifd0, 6)
                  + "link\tIFD0/SubIFD0\t1000000\tpast the end of the file\n"
                    "ifd\tIFD0/Exif\t"
                  + N(sample.exif)
                  + "\t2\t0\t\n"
                    "entry\tIFD0/Exif\t33434\t0x829A\tExposureTime\tRATIONAL\t5\t1\t"
                  + N(sample.exposure) + "\t(3/0)\t" + at(sample.exif, 0)
                  + "entry\tIFD0/Exif\t36864\t0x9000\tExifVersion\tUNDEFINED\t7\t4\tinline\t48 50 51 50\t0232"
                  + at(sample.exif, 1));
}

// The same structure in every form: the format line, the offsets and the
// values field by field, in either byte order.
TEST(TreeDump, EveryFormShowsTheSameStructure)
{
    struct Form {
        ByteOrder order;
        bool bigTiff;
        const char* formatLine;
    };
    const TempDir dir;
    for (const Form form :
         {Form{ByteOrder::Little, false, "format\tclassic\tII\n"}, Form{ByteOrder::Big, false, "format\tclassic\tMM\n"},
          Form{ByteOrder::Little, true, "format\tBigTIFF\tII\n"},
          Form{ByteOrder::Big, true, "format\tBigTIFF\tMM\n"}}) {
        const SampleFile sample(form.order, form.bigTiff);
        const std::string path = dir.Write("form.tif", sample.file.Bytes());
        const ProgramRun run = testing::RunDump({"--tree", path});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.rfind(form.formatLine, 0), 0u) << run.out;
        // Five SHORTs (10 bytes) exceed the value field of either format.
        EXPECT_NE(run.out.find("\tBitsPerSample\tSHORT\t3\t5\t" + N(sample.bits) + "\t8 8 8 8 8\t\t"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("\tStripOffsets\tLONG\t4\t6\t" + N(sample.strips) + "\t100 200 300 400 500 600\t\t"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("ifd\tIFD0/Exif\t" + N(sample.exif) + "\t2\t0\t\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\tExifVersion\tUNDEFINED\t7\t4\tinline\t48 50 51 50\t0232\t"), std::string::npos)
            << run.out;
    }
}

TEST(TreeDump, ChainPastSixteenLoopAndCutIfdAreShownAndReadToTheEnd)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Big, false);
    std::vector<std::size_t> ifds;
    std::size_t next = 0;
    for (int i = 0; i < 18; ++i) {
        ifds.push_back(file.Size());
        if (i > 0)
            file.PutOffset(next, ifds.back());
        next = file.AppendIfd({});
    }
    file.PutOffset(next, ifds[3]);
    const std::string loop = dir.Write("loop.tif", file.Bytes());
    const ProgramRun looped = testing::RunDump({"--tree", loop});
    EXPECT_EQ(looped.exitCode, 0) << looped.err;
    EXPECT_NE(looped.out.find("ifd\tIFD17\t" + N(ifds[17]) + "\t0\t" + N(ifds[3]) + "\t\n"), std::string::npos);
    EXPECT_NE(looped.out.find("link\tIFD18\t" + N(ifds[3]) + "\tthe offset of an IFD on the way to it\n"),
              std::string::npos)
        << looped.out;

    StructureBuilder cut(ByteOrder::Little, true);
    cut.AppendIfd({cut.Inline(256, 3, {1}, 2), cut.Inline(257, 3, {1}, 2)});
    cut.Truncate(cut.Size() - cut.EntrySize() - 2);
    const ProgramRun shortIfd = testing::RunDump({"--tree", dir.Write("cut.tif", cut.Bytes())});
    EXPECT_EQ(shortIfd.exitCode, 0) << shortIfd.err;
    EXPECT_NE(shortIfd.out.find("ifd\tIFD0\t16\t2\t-\tcut by the end of the file: 1 whole entries\n"),
              std::string::npos)
        << shortIfd.out;
}

TEST(TreeDump, ValuesCutByTheEndOfTheFileSayHowManyItHolds)
{
    const TempDir dir;
    StructureBuilder file(ByteOrder::Little, false);
    file.AppendIfd({file.AtOffset(273, 4, 0xFFFFFFFFu, 0)});
    const std::size_t area = file.Size();
    file.PutNumber(file.FieldPosition(8, 0), area, 4);
    file.AppendValues({7, 8, 9}, 4);
    const ProgramRun run = testing::RunDump({"--tree", "--values=2", dir.Write("huge.tif", file.Bytes())});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\tStripOffsets\tLONG\t4\t4294967295\t" + N(area)
                           + "\t7 8 ... (3 of 4294967295 values in the file)\t\t"),
              std::string::npos)
        << run.out;
}

struct FailureCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string text;
};

// Each file that is not read says why on stderr; the others are read on.
TEST(TreeDump, FilesThatAreNotReadSayWhyAndExitOne)
{
    const TempDir dir;
    const FailureCase cases[] = {
        {"short", {'I', 'I', 42}, "The file is 3 bytes long, too short for a TIFF header (8 bytes)."},
        {"mark",
         {'I', 'M', 42, 0, 8, 0, 0, 0},
         "The file begins with neither \"II\" nor \"MM\": it is not a TIFF file."},
        {"version", {'I', 'I', 44, 0, 8, 0, 0, 0}, "The header gives the version 44; TIFF has 42 and BigTIFF 43."},
        {"bigtiff",
         {'M', 'M', 0, 43, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16},
         "The BigTIFF header gives an offset size of 4 and a reserved field of 0; BigTIFF has 8 and 0."},
    };
    StructureBuilder good(ByteOrder::Little, false);
    good.AppendIfd({});
    const std::string readable = dir.Write("good.tif", good.Bytes());
    for (const FailureCase& c : cases) {
        const std::string path = dir.Write(std::string(c.name) + ".tif", c.bytes);
        const ProgramRun run = testing::RunDump({"--tree", path, readable});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.err, "tagskop-dump: " + path + ": " + c.text + "\n") << c.name;
        EXPECT_EQ(run.out,
                  "==> " + path + " <==\n\n==> " + readable
                      + " <==\nformat\tclassic\tII\nsize\t14\n"
                        "ifd\tIFD0\t8\t0\t0\t\n")
            << c.name;
    }
    const std::string missing = dir.Path() + "/missing.tif";
    const ProgramRun run = testing::RunDump({"--tree", missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tagskop-dump: " + missing + ": No such file or directory\n");
    EXPECT_EQ(testing::RunDump({"--tree", dir.Path()}).err, "tagskop-dump: " + dir.Path() + ": not a regular file\n");
}

TEST(TreeDump, ValueCountOutsideItsRangeIsAUsageError)
{
    for (const char* option :
         {"--values=", "--values=x", "--values=-1", "--values=18446744073709551616", "--values=1e3"}) {
        const ProgramRun run = testing::RunDump({"--tree", option, "/dev/null"});
        EXPECT_EQ(run.exitCode, 2) << option;
        EXPECT_EQ(run.err,
                  "tagskop-dump: invalid value count '" + std::string(option + 9) + "'\nTry 'tagskop-dump --help'.\n")
            << option;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace tagskop
