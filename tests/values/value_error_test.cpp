/*
 * Checks that an XResolution rational with a zero denominator ends the walk with AnalysisError.
 * The rows already written and the status line must stay, and the dump program must report the
 * error on standard error and exit with code 1.
 */
#include "analysis_error.h"
#include "quotient_text.h"
#include "run_program.h"
#include "temp_dir.h"
#include "tiff_builder.h"
#include "walked_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::TiffBuilder;
using testing::WalkedFile;
using Row = MemoryTable::Row;

// ImageWidth 64, XResolution 5/0, ImageLength 64.
std::vector<std::uint8_t> ZeroResolutionFile()
{
    TiffBuilder tiff(true);
    // Header 8 + count 2 + three 12-byte entries + next word 4 = 50, the first byte after the
    // directory.
    const std::uint32_t area = 8 + 2 + 3 * 12 + 4;
    tiff.AppendDirectory({tiff.Short(256, 64), tiff.AtOffset(282, kRational, 1, area), tiff.Short(257, 64)});
    // The rational at offset 50: numerator 5, denominator 0.
    tiff.Append32(5);
    tiff.Append32(0);
    return tiff.Bytes();
}

TEST(ValueError, EndsTheWalkWithTheRowsWrittenSoFar)
{
    WalkedFile file(ZeroResolutionFile());
    // Set beforehand so the test can see that the failed walk leaves the status line unchanged.
    file.Table().SetStatusLine("1 Directories (4 Daten-Blöcke)");
    try {
        file.Run();
        FAIL() << "the walk ended without an error";
    } catch (const AnalysisError& error) {
        EXPECT_STREQ(error.what(), kDivisionByZeroText);
    }
    // The walk stops at the XResolution value, which stays empty, so the ImageLength rows remain
    // blank.
    const std::vector<Row> expected = {
        {"Sektion", "Feld", "Wert"},
        {"Hdr M", "Adr IFD1", "00000008"},
        {"IFD", "Anz.Tags", "3"},
        {"0100", "Typ/Anz", "3/1"},
        {"0100", "Imag. Width", "64"},
        {"011A", "Typ/Anz", "5/1"},
        {"011A", "XResolution", ""},
        {"", "", ""},
        {"", "", ""},
    };
    EXPECT_EQ(file.Table().Rows(), expected);
    // Row 6 is the XResolution row, counting the title row as 0.
    EXPECT_EQ(file.State().rowCursor, 6);
    EXPECT_EQ(file.Table().StatusLine(), "1 Directories (4 Daten-Blöcke)");
}

TEST(ValueError, DumpReportsItOnStandardErrorAndFails)
{
    const testing::TempDir dir;
    const std::string path = dir.Write("zero.tif", ZeroResolutionFile());
    const testing::ProgramRun run = testing::RunProgram(TAGSKOP_DUMP, {path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tagskop-dump: " + path + ": Gleitkommadivision durch Null.\n");
    // The partial table is still printed with tab-separated cells, with the empty value and the
    // blank rows before Status.
    EXPECT_NE(run.out.find("\n011A\tXResolution\t\n\t\t\n\t\t\nStatus\t\n"), std::string::npos) << run.out;
}

} // namespace
} // namespace tagskop
