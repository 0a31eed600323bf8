#include "cli/dump_table.h"

#include "analysis/memory_table.h"
#include "cli/dump_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <variant>

namespace tagskop {
namespace {

struct Rows {
    std::int32_t count;
};
struct Cell {
    int column;
    std::int32_t row;
    std::string text;
};
using Step = std::variant<Rows, Cell>;

void Apply(AnalysisTable& table, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        if (const auto* rows = std::get_if<Rows>(&step))
            table.SetRowCount(rows->count);
        else
            table.SetCell(std::get<Cell>(step).column, std::get<Cell>(step).row, std::get<Cell>(step).text);
    }
}

// What the dump's table printed through a real descriptor.
std::string Printed(const DumpTable& table)
{
    std::FILE* file = std::tmpfile();
    {
        DumpOutput out(::fileno(file));
        table.WriteRows(out);
        out.Flush();
        EXPECT_FALSE(out.Failed());
    }
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// The memory table's rows, one line each (the cases use plain texts).
std::string Lines(const MemoryTable& table)
{
    std::string text;
    for (const MemoryTable::Row& row : table.Rows())
        text += row[0] + "\t" + row[1] + "\t" + row[2] + "\n";
    return text;
}

std::vector<Step> Row(std::int32_t row, const std::string& a, const std::string& b, const std::string& c)
{
    return {Cell{0, row, a}, Cell{1, row, b}, Cell{2, row, c}};
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (const std::vector<Step>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

struct TableCase {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<TableCase>& TableCases()
{
    static const std::vector<TableCase> cases = {
        {"nothing written", {}},
        {"a walk in order",
         Join({Row(0, "Sektion", "Feld", "Wert"),
               {Rows{2}},
               Row(1, "Hdr I", "Adr IFD1", "00000008"),
               {Rows{5}},
               Row(2, "IFD", "Anz.Tags", "1"),
               Row(3, "0100", "Typ/Anz", "3/1"),
               Row(4, "IFD", "Adr IFDx", "0")})},
        {"rows cut by the header test", Join({Row(0, "Sektion", "Feld", "Wert"), {Rows{2}}, {Rows{1}}})},
        {"cut inside a row, then grown",
         Join({{Rows{4}},
               Row(0, "a", "b", "c"),
               Row(1, "d", "e", "f"),
               {Cell{0, 2, "g"}, Cell{1, 2, "h"}},
               {Rows{2}},
               {Rows{4}},
               Row(2, "i", "j", "k")})},
        {"cut to the title row of a long table",
         Join({{Rows{4}}, Row(0, "a", "b", "c"), Row(1, "d", "e", "f"), Row(2, "g", "h", "i"), {Rows{1}}, {Rows{3}}})},
        {"an error leaves a half row and reserved rows",
         Join({{Rows{6}}, Row(0, "a", "b", "c"), Row(1, "d", "e", "f"), {Cell{0, 2, "g"}, Cell{1, 2, "h"}}})},
        {"a later row first", Join({{Rows{4}}, {Cell{1, 3, "late"}}, Row(0, "a", "b", "c"), Row(1, "d", "e", "f")})},
        {"a cell written again",
         Join({Row(0, "a", "b", "c"), Row(1, "d", "e", "f"), {Cell{2, 0, "again"}}, {Rows{3}}, Row(2, "g", "h", "i")})},
        {"a column skipped", Join({{Cell{1, 0, "b"}}, {Cell{0, 0, "a"}}, {Cell{2, 1, "z"}}})},
        {"out of order after a half row, then cut and grown",
         Join({{Rows{5}},
               Row(0, "a", "b", "c"),
               {Cell{0, 1, "d"}},
               {Cell{2, 3, "x"}},
               {Rows{2}},
               {Rows{4}},
               {Cell{2, 1, "f"}}})},
        {"empty cells in order", Join({Row(0, "", "", ""), Row(1, "a", "", "")})},
    };
    return cases;
}

TEST(DumpTable, PrintsWhatTheMemoryTableHolds)
{
    DumpTable reused;
    for (const TableCase& c : TableCases()) {
        SCOPED_TRACE(c.name);
        MemoryTable memory;
        DumpTable fresh;
        reused.Reset();
        Apply(memory, c.steps);
        Apply(fresh, c.steps);
        Apply(reused, c.steps);
        EXPECT_EQ(fresh.RowCount(), memory.RowCount());
        EXPECT_EQ(Printed(fresh), Lines(memory));
        EXPECT_EQ(Printed(reused), Lines(memory));
    }
}

TEST(DumpTable, CellsAreEscapedInOrderAndOutOfOrder)
{
    const std::vector<Step> inOrder = Row(0, "a\tb", "c\\d", "\ne");
    DumpTable table;
    Apply(table, inOrder);
    EXPECT_EQ(Printed(table), "a\\tb\tc\\\\d\t\\ne\n\t\t\n");
    // Splitting the lines back into cells must not split at escaped TABs.
    Apply(table, {Cell{2, 1, "x\ty"}});
    EXPECT_EQ(Printed(table), "a\\tb\tc\\\\d\t\\ne\n\t\tx\\ty\n");
    Apply(table, {Cell{0, 0, "\x01"}});
    EXPECT_EQ(Printed(table), "\\x01\tc\\\\d\t\\ne\n\t\tx\\ty\n");
}

TEST(DumpTable, StatusLineAndResetAndMisuse)
{
    DumpTable table;
    table.SetStatusLine("1 Directories (0 Daten-Blöcke)");
    EXPECT_EQ(table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
    Apply(table, {Rows{3}, Cell{2, 2, "x"}});
    table.Reset();
    EXPECT_EQ(table.StatusLine(), "");
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(Printed(table), "\t\t\n\t\t\n");

    EXPECT_THROW(table.SetRowCount(0), std::logic_error);
    EXPECT_THROW(table.SetCell(0, 2, "x"), std::logic_error);
    EXPECT_THROW(table.SetCell(3, 0, "x"), std::logic_error);
    EXPECT_THROW(table.SetCell(-1, 0, "x"), std::logic_error);
}

} // namespace
} // namespace tagskop
