#include "dump_file.h"

#include "analyse_file.h"
#include "analysis_error.h"
#include "error_box_text.h"
#include "escape_text.h"
#include "file_facts_display.h"
#include "memory_table.h"

#include <ostream>

namespace tagskop {
namespace {

struct DumpFacts final : FileFactsDisplay {
    std::string folder, name, flags, date, size;

    void ShowFolder(std::string_view text) override { folder = text; }
    void ShowName(std::string_view text) override { name = text; }
    void ShowFlags(std::string_view text) override { flags = text; }
    void ShowDate(std::string_view text) override { date = text; }
    void ShowSize(std::string_view text) override { size = text; }
};

void PrintLine(std::ostream& out, std::string_view label, std::string_view value)
{
    out << label << '\t' << EscapeText(value) << '\n';
}

void Print(std::ostream& out, const DumpFacts& facts, const MemoryTable& table)
{
    PrintLine(out, "Pfad", facts.folder);
    PrintLine(out, "Datei", facts.name);
    PrintLine(out, "Größe", facts.size);
    PrintLine(out, "Flags", facts.flags);
    PrintLine(out, "Datum", facts.date);
    for (const MemoryTable::Row& row : table.Rows())
        out << EscapeText(row[0]) << '\t' << EscapeText(row[1]) << '\t' << EscapeText(row[2]) << '\n';
    PrintLine(out, "Status", table.StatusLine());
}

} // namespace

bool DumpFile(const std::string& path, std::ostream& out, std::ostream& err)
{
    DumpFacts facts;
    MemoryTable table;
    AnalysisState state;
    try {
        const IntakeResult result = AnalyseFile(path, facts, table, state);
        Print(out, facts, table);
        return result == IntakeResult::Walked;
    } catch (const AnalysisError& error) {
        Print(out, facts, table);
        out.flush();
        err << "tagskop-dump: " << EscapeText(path) << ": " << ErrorBoxText(error.what()) << '\n';
        return false;
    }
}

} // namespace tagskop
