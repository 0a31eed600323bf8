#include "tests/analysis/walked_file.h"
#include "tests/support/expect_analysis_error.h"
#include "tests/support/zero_resolution_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop {
namespace {

using testing::ExpectAnalysisError;
using testing::WalkedFile;
using testing::ZeroResolutionFile;
using Row = MemoryTable::Row;

TEST(ValueError, EndsTheWalkWithTheRowsWrittenSoFar)
{
    WalkedFile file(ZeroResolutionFile());
    file.Table().SetStatusLine("1 Directories (4 Daten-Blöcke)");
    ExpectAnalysisError([&] { return file.Run(); }, "Gleitkommadivision durch Null");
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
    EXPECT_EQ(file.State().rowCursor, 6);
    EXPECT_EQ(file.Table().StatusLine(), "1 Directories (4 Daten-Blöcke)");
}

} // namespace
} // namespace tagskop
