#pragma once

// The one contract of the analysis table (analysis/analysis_table.h), as
// typed tests that each table's own tests instantiate with a subject: a
// struct with Table(), the table, Written(), the rows it shows from the title
// row on, and kServesOneWalk, whether it refuses a second walk.
#include "analysis/analysis_table.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tagskop::testing {

using Row = std::array<std::string, 3>;
using Rows = std::vector<Row>;

template <typename Subject> class TableContractTest : public ::testing::Test {
protected:
    AnalysisTable& Table() { return subject_.Table(); }
    Rows Written() { return subject_.Written(); }

    // The title row, as the walk begins, and the header row.
    void WriteTitleAndHeader()
    {
        Table().SetCell(0, 0, "Sektion");
        Table().SetCell(1, 0, "Feld");
        Table().SetCell(2, 0, "Wert");
        Table().SetRowCount(2);
        Table().SetCell(0, 1, "Hdr I");
        Table().SetCell(1, 1, "Adr IFD1");
        Table().SetCell(2, 1, "00000008");
    }

private:
    Subject subject_;
};

TYPED_TEST_SUITE_P(TableContractTest);

TYPED_TEST_P(TableContractTest, StartsAsAFreshWindowWithTwoEmptyRows)
{
    EXPECT_EQ(this->Table().RowCount(), 2);
    EXPECT_EQ(this->Written(), (Rows{{"", "", ""}, {"", "", ""}}));
}

TYPED_TEST_P(TableContractTest, RowsWrittenInOrderWithCellsLeftUnwrittenAndRowsReserved)
{
    this->WriteTitleAndHeader();
    AnalysisTable& table = this->Table();
    table.SetRowCount(table.RowCount() + 4);
    EXPECT_EQ(table.RowCount(), 6);
    table.SetCell(0, 2, "IFD");
    table.SetCell(2, 2, "2");   // column 1 left unwritten
    table.SetCell(1, 4, "Typ"); // row 3 left unwritten
    // An error ends the walk here: row 5 stays reserved and empty.
    EXPECT_EQ(this->Written(),
              (Rows{{"Sektion", "Feld", "Wert"},
                    {"Hdr I", "Adr IFD1", "00000008"},
                    {"IFD", "", "2"},
                    {"", "", ""},
                    {"", "Typ", ""},
                    {"", "", ""}}));
}

TYPED_TEST_P(TableContractTest, HeaderTestCutsToTheTitleRow)
{
    AnalysisTable& table = this->Table();
    table.SetCell(0, 0, "Sektion");
    table.SetCell(1, 0, "Feld");
    table.SetCell(2, 0, "Wert");
    table.SetRowCount(2);
    table.SetRowCount(1);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(this->Written(), (Rows{{"Sektion", "Feld", "Wert"}}));
}

TYPED_TEST_P(TableContractTest, RowsAboveTheLastCellWrittenMayBeCutAndAdded)
{
    this->WriteTitleAndHeader();
    AnalysisTable& table = this->Table();
    table.SetRowCount(10);
    table.SetRowCount(3);
    table.SetCell(0, 2, "IFD");
    table.SetRowCount(4);
    EXPECT_EQ(this->Written(),
              (Rows{{"Sektion", "Feld", "Wert"}, {"Hdr I", "Adr IFD1", "00000008"}, {"IFD", "", ""}, {"", "", ""}}));
}

// A table that outlives a walk takes the next one from cell (0, 0) on; a
// table that serves one walk (the dump's, one per file) refuses it.
TYPED_TEST_P(TableContractTest, CellZeroZeroBeginsTheNextWalk)
{
    this->WriteTitleAndHeader();
    AnalysisTable& table = this->Table();
    table.SetRowCount(5);
    table.SetCell(0, 4, "IFD");
    if constexpr (TypeParam::kServesOneWalk) {
        EXPECT_THROW(table.SetCell(0, 0, "Sektion"), std::logic_error);
    } else {
        table.SetCell(0, 0, "Sektion");
        table.SetCell(1, 0, "Feld");
        table.SetCell(2, 0, "Wert");
        table.SetRowCount(2);
        table.SetRowCount(1);
        EXPECT_EQ(this->Written(), (Rows{{"Sektion", "Feld", "Wert"}}));
    }
}

// Every misuse is a logic_error and leaves the table as it was, so that the
// walk's own rows still come out whole.
TYPED_TEST_P(TableContractTest, MisuseIsALogicErrorAndChangesNothing)
{
    this->WriteTitleAndHeader();
    AnalysisTable& table = this->Table();
    table.SetRowCount(4);
    table.SetCell(0, 2, "IFD");
    table.SetCell(1, 2, "Anz.Tags");

    struct Misuse {
        const char* name;
        std::function<void(AnalysisTable&)> call;
    };
    const std::vector<Misuse> misuses = {
        {"column -1", [](AnalysisTable& t) { t.SetCell(-1, 3, "x"); }},
        {"column 3", [](AnalysisTable& t) { t.SetCell(3, 3, "x"); }},
        {"row -1", [](AnalysisTable& t) { t.SetCell(0, -1, "x"); }},
        {"row at the row count", [](AnalysisTable& t) { t.SetCell(0, 4, "x"); }},
        {"an earlier row", [](AnalysisTable& t) { t.SetCell(2, 1, "x"); }},
        {"the same cell again", [](AnalysisTable& t) { t.SetCell(1, 2, "x"); }},
        {"an earlier column of the row", [](AnalysisTable& t) { t.SetCell(0, 2, "x"); }},
        {"row count 0", [](AnalysisTable& t) { t.SetRowCount(0); }},
        {"row count -5", [](AnalysisTable& t) { t.SetRowCount(-5); }},
        {"cut to the row last written", [](AnalysisTable& t) { t.SetRowCount(2); }},
    };
    for (const Misuse& misuse : misuses) {
        SCOPED_TRACE(misuse.name);
        EXPECT_THROW(misuse.call(table), std::logic_error);
        EXPECT_EQ(table.RowCount(), 4);
    }
    table.SetCell(2, 2, "1");
    table.SetCell(0, 3, "IFD");
    EXPECT_EQ(this->Written(),
              (Rows{{"Sektion", "Feld", "Wert"},
                    {"Hdr I", "Adr IFD1", "00000008"},
                    {"IFD", "Anz.Tags", "1"},
                    {"IFD", "", ""}}));
}

REGISTER_TYPED_TEST_SUITE_P(TableContractTest, StartsAsAFreshWindowWithTwoEmptyRows,
                            RowsWrittenInOrderWithCellsLeftUnwrittenAndRowsReserved, HeaderTestCutsToTheTitleRow,
                            RowsAboveTheLastCellWrittenMayBeCutAndAdded, CellZeroZeroBeginsTheNextWalk,
                            MisuseIsALogicErrorAndChangesNothing);

} // namespace tagskop::testing
