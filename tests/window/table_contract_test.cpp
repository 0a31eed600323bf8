// The one contract of the analysis table, held by each of its three
// implementations: the memory table, the window's model table and the dump's
// streamed table.
#include "analysis/memory_table.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/tsv_format.h"
#include "intake/file_facts.h"
#include "tests/support/descriptor_contents.h"
#include "window/analysis_table_model.h"
#include "window/model_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace tagskop {
namespace {

using Row = std::array<std::string, 3>;
using Rows = std::vector<Row>;

struct MemorySubject {
    MemoryTable table;

    // The memory table keeps its rows itself, so Written copies them directly.
    AnalysisTable& Table() { return table; }
    Rows Written() { return {table.Rows().begin(), table.Rows().end()}; }
};

struct ModelSubject {
    AnalysisTableModel model;
    ModelTable table{model};

    AnalysisTable& Table() { return table; }
    // The model holds the title row as its header, so Written rebuilds row 0 from the three header
    // titles and appends every model row after it.
    Rows Written()
    {
        Rows rows(1);
        for (int column = 0; column < 3; ++column)
            rows[0][column] = model.headerData(column, Qt::Horizontal).toString().toStdString();
        for (int row = 0; row < model.rowCount(); ++row) {
            Row& cells = rows.emplace_back();
            for (int column = 0; column < 3; ++column)
                cells[column] = model.index(row, column).data().toString().toStdString();
        }
        return rows;
    }
};

// The dump's table writes to its output as the cells come; its rows are read
// back from the output's lines behind the five fact lines.
struct DumpSubject {
    // The dump table is begun with empty facts, which it writes as the five fact lines that
    // Written skips.
    DumpSubject() { table.Begin(facts); }
    ~DumpSubject() { std::fclose(file); }

    AnalysisTable& Table() { return table; }
    Rows Written()
    {
        // Finish and then Flush, so every line the table wrote is in the temporary file before its
        // descriptor is read.
        table.Finish();
        out.Flush();
        const std::string text = testing::DescriptorContents(::fileno(file));
        Rows rows;
        int line = 0;
        for (std::size_t at = 0; at < text.size(); ++line) {
            const std::size_t end = text.find('\n', at);
            const std::string_view cells = std::string_view(text).substr(at, end - at);
            at = end + 1;
            if (line < 5)
                continue; // the facts
            // A line is split at its first two tabs, and the third cell takes the rest of the
            // line.
            const std::size_t first = cells.find('\t'), second = cells.find('\t', first + 1);
            rows.push_back({std::string(cells.substr(0, first)),
                            std::string(cells.substr(first + 1, second - first - 1)),
                            std::string(cells.substr(second + 1))});
        }
        return rows;
    }

    // Members are initialised in declaration order, so file must come before out and out and
    // format before table: each one takes the member declared above it.
    std::FILE* file = std::tmpfile();
    DumpOutput out{::fileno(file)};
    TsvFormat format{false};
    FileFacts facts;
    DumpTable table{out, format};
};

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

using Subjects = ::testing::Types<MemorySubject, ModelSubject, DumpSubject>;
// Every typed test runs once for each of the three subjects.
TYPED_TEST_SUITE(TableContractTest, Subjects);

TYPED_TEST(TableContractTest, StartsAsAFreshWindowWithTwoEmptyRows)
{
    // A fresh table already reports two empty rows, before anything is written.
    EXPECT_EQ(this->Table().RowCount(), 2);
    EXPECT_EQ(this->Written(), (Rows{{"", "", ""}, {"", "", ""}}));
}

TYPED_TEST(TableContractTest, RowsWrittenInOrderWithCellsLeftUnwrittenAndRowsReserved)
{
    this->WriteTitleAndHeader();
    AnalysisTable& table = this->Table();
    // Reserving four more rows on top of the two gives 2 + 4 = 6.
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

TYPED_TEST(TableContractTest, HeaderTestCutsToTheTitleRow)
{
    AnalysisTable& table = this->Table();
    table.SetCell(0, 0, "Sektion");
    table.SetCell(1, 0, "Feld");
    table.SetCell(2, 0, "Wert");
    table.SetRowCount(2);
    // Cutting back to one row after reserving two leaves the title row alone.
    table.SetRowCount(1);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(this->Written(), (Rows{{"Sektion", "Feld", "Wert"}}));
}

TYPED_TEST(TableContractTest, RowsAboveTheLastCellWrittenMayBeCutAndAdded)
{
    this->WriteTitleAndHeader();
    AnalysisTable& table = this->Table();
    table.SetRowCount(10);
    // Shrinking from 10 to 3 and then growing to 4 after row 2 is written adds one empty row 3.
    table.SetRowCount(3);
    table.SetCell(0, 2, "IFD");
    table.SetRowCount(4);
    EXPECT_EQ(this->Written(),
              (Rows{{"Sektion", "Feld", "Wert"}, {"Hdr I", "Adr IFD1", "00000008"}, {"IFD", "", ""}, {"", "", ""}}));
}

// A table that outlives a walk takes the next one from cell (0, 0) on; the
// dump's table serves one walk per file.
TYPED_TEST(TableContractTest, CellZeroZeroBeginsTheNextWalk)
{
    this->WriteTitleAndHeader();
    AnalysisTable& table = this->Table();
    table.SetRowCount(5);
    table.SetCell(0, 4, "IFD");
    // Only the dump subject compiles the throwing branch: a streamed table cannot restart at cell
    // (0, 0) once rows are out.
    if constexpr (std::is_same_v<TypeParam, DumpSubject>) {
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
TYPED_TEST(TableContractTest, MisuseIsALogicErrorAndChangesNothing)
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
    // After the last write at column 1 of row 2, with a row count of 4, each call here breaks one
    // rule: a column outside 0–2, a row outside the count, a cell at or before the last one
    // written, a count below 1, or a count cutting away row 2.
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
        // The row count must still be 4 after each failed call.
        EXPECT_EQ(table.RowCount(), 4);
    }
    // Writing can go on from (2, 2) after all the failures, which shows the position of the last
    // written cell was untouched.
    table.SetCell(2, 2, "1");
    table.SetCell(0, 3, "IFD");
    EXPECT_EQ(this->Written(),
              (Rows{{"Sektion", "Feld", "Wert"},
                    {"Hdr I", "Adr IFD1", "00000008"},
                    {"IFD", "Anz.Tags", "1"},
                    {"IFD", "", ""}}));
}

} // namespace
} // namespace tagskop
