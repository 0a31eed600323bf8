#include "cli/dump_table.h"

#include "analysis/memory_table.h"
#include "cli/dump_output.h"
#include "cli/json_format.h"
#include "cli/tsv_format.h"
#include "intake/file_facts.h"
#include "tests/cli/captured_output.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <variant>

namespace tagskop {
namespace {

using testing::CapturedOutput;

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

FileFacts SomeFacts()
{
    FileFacts facts;
    facts.ShowFolder("/tmp/");
    facts.ShowName("a.tif");
    facts.ShowFlags("---A----");
    return facts;
}

constexpr std::string_view kFactLines = "Pfad\t/tmp/\nDatei\ta.tif\nGröße\t\nFlags\t---A----\nDatum\t\n";

struct TableCase {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<TableCase>& TableCases()
{
    static const std::vector<TableCase> cases = {
        {"nothing written", {}},
        {"a walk",
         Join({Row(0, "Sektion", "Feld", "Wert"),
               {Rows{2}},
               Row(1, "Hdr I", "Adr IFD1", "00000008"),
               {Rows{5}},
               Row(2, "IFD", "Anz.Tags", "1"),
               Row(3, "0100", "Typ/Anz", "3/1"),
               Row(4, "IFD", "Adr IFDx", "0")})},
        {"rows cut by the header test", Join({Row(0, "Sektion", "Feld", "Wert"), {Rows{2}}, {Rows{1}}})},
        {"rows above the last cell cut, then grown",
         Join({{Rows{9}}, Row(0, "a", "b", "c"), {Cell{0, 1, "d"}}, {Rows{2}}, {Rows{4}}, {Cell{2, 1, "f"}}})},
        {"an error leaves a half row and reserved rows",
         Join({{Rows{6}}, Row(0, "a", "b", "c"), Row(1, "d", "e", "f"), {Cell{0, 2, "g"}, Cell{1, 2, "h"}}})},
        {"columns and rows skipped", Join({{Rows{5}}, {Cell{1, 0, "b"}}, {Cell{2, 1, "z"}}, {Cell{0, 3, "y"}}})},
        {"a later row first", Join({{Rows{4}}, {Cell{1, 3, "late"}}})},
        {"empty cells", Join({Row(0, "", "", ""), Row(1, "a", "", "")})},
    };
    return cases;
}

TEST(DumpTable, PrintsTheFactsThenWhatTheMemoryTableHolds)
{
    const TsvFormat format(false);
    const FileFacts facts = SomeFacts();
    std::string reusedText;
    const std::string all = CapturedOutput([&](DumpOutput& out) {
        DumpTable reused(out, format);
        for (const TableCase& c : TableCases()) {
            reused.Begin(facts);
            Apply(reused, c.steps);
            reused.Finish();
        }
    });
    std::string expected;
    for (const TableCase& c : TableCases()) {
        SCOPED_TRACE(c.name);
        MemoryTable memory;
        Apply(memory, c.steps);
        expected += std::string(kFactLines) + Lines(memory);
        const std::string alone = CapturedOutput([&](DumpOutput& out) {
            DumpTable fresh(out, format);
            fresh.Begin(facts);
            Apply(fresh, c.steps);
            EXPECT_EQ(fresh.RowCount(), memory.RowCount());
            fresh.Finish();
        });
        EXPECT_EQ(alone, std::string(kFactLines) + Lines(memory));
    }
    EXPECT_EQ(all, expected) << "a table serves one file after another";
}

TEST(DumpTable, FactsGoOutAsTheyStandAtTheFirstRow)
{
    const TsvFormat format(false);
    FileFacts facts = SomeFacts();
    const std::string text = CapturedOutput([&](DumpOutput& out) {
        DumpTable table(out, format);
        table.Begin(facts);
        facts.ShowSize("8 Bytes");
        Apply(table, Row(0, "Sektion", "Feld", "Wert"));
        facts.ShowDate("too late");
        table.Finish();
    });
    EXPECT_EQ(text, "Pfad\t/tmp/\nDatei\ta.tif\nGröße\t8 Bytes\nFlags\t---A----\nDatum\t\nSektion\tFeld\tWert\n\t\t\n");
}

TEST(DumpTable, CellsAreEscapedInTheFormsSyntax)
{
    const std::vector<Step> steps = Join({Row(0, "a\tb", "c\\d", "\ne\"f"), {Cell{1, 1, "\x01"}}});
    const FileFacts facts;
    const TsvFormat tsv(false);
    const JsonFormat json;
    const std::string lines = CapturedOutput([&](DumpOutput& out) {
        DumpTable table(out, tsv);
        table.Begin(facts);
        Apply(table, steps);
        table.Finish();
    });
    EXPECT_EQ(lines.substr(lines.find("Datum\t\n") + 7), "a\\tb\tc\\\\d\t\\ne\"f\n\t\\x01\t\n");
    const std::string object = CapturedOutput([&](DumpOutput& out) {
        DumpTable table(out, json);
        table.Begin(facts);
        Apply(table, Join({steps, {Rows{3}}}));
        table.Finish();
    });
    EXPECT_EQ(object.substr(object.find("\"rows\":[") + 8), R"(["a\tb","c\\d","\ne\"f"],["","\u0001",""],["","",""])");
}

// Rows go out while the walk goes on: long before the table is finished the
// descriptor holds more than one piece.
TEST(DumpTable, RowsGoOutWhileTheWalkGoesOn)
{
    const TsvFormat format(false);
    const FileFacts facts;
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    DumpOutput out(::fileno(file));
    DumpTable table(out, format);
    table.Begin(facts);
    table.SetRowCount(20001);
    const std::string cell(30, 'x');
    for (std::int32_t row = 0; row < 20000; ++row) {
        for (int column = 0; column < 3; ++column)
            table.SetCell(column, row, cell);
    }
    struct stat info {};
    ASSERT_EQ(::fstat(::fileno(file), &info), 0);
    EXPECT_GT(info.st_size, 1'500'000);
    table.Finish();
    out.Flush();
    ASSERT_EQ(::fstat(::fileno(file), &info), 0);
    EXPECT_EQ(static_cast<std::size_t>(info.st_size),
              std::string_view("Pfad\t\nDatei\t\nGröße\t\nFlags\t\nDatum\t\n").size() + 20000 * 93 + 3);
    std::fclose(file);
}

TEST(DumpTable, StatusLineBelongsToItsFile)
{
    const TsvFormat format(false);
    const FileFacts facts;
    CapturedOutput([&](DumpOutput& out) {
        DumpTable table(out, format);
        table.Begin(facts);
        table.SetStatusLine("1 Directories (0 Daten-Blöcke)");
        EXPECT_EQ(table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
        Apply(table, {Rows{3}});
        table.Finish();
        table.Begin(facts);
        EXPECT_EQ(table.StatusLine(), "");
        EXPECT_EQ(table.RowCount(), 2);
        table.Finish();
    });
}

} // namespace
} // namespace tagskop
