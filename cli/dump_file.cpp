#include "cli/dump_file.h"

#include "intake/analyse_file.h"
#include "analysis/analysis_error.h"
#include "intake/error_box_text.h"
#include "cli/escape_text.h"
#include "intake/file_facts.h"
#include "analysis/memory_table.h"

#include <ostream>

namespace tagskop {
namespace {

void AppendLine(std::string& text, std::string_view label, std::string_view value)
{
    text.append(label);
    text += '\t';
    AppendEscaped(text, value);
    text += '\n';
}

// The whole block is made first and written at once.
void Print(std::ostream& out, const FileFacts& facts, const MemoryTable& table)
{
    std::string text;
    text.reserve(256 + table.Rows().size() * 48);
    AppendLine(text, "Pfad", facts.folder);
    AppendLine(text, "Datei", facts.name);
    AppendLine(text, "Größe", facts.size);
    AppendLine(text, "Flags", facts.flags);
    AppendLine(text, "Datum", facts.date);
    for (const MemoryTable::Row& row : table.Rows()) {
        AppendEscaped(text, row[0]);
        text += '\t';
        AppendEscaped(text, row[1]);
        text += '\t';
        AppendEscaped(text, row[2]);
        text += '\n';
    }
    AppendLine(text, "Status", table.StatusLine());
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

bool DumpFile(const std::string& path, std::ostream& out, std::ostream& err)
{
    FileFacts facts;
    MemoryTable table;
    AnalysisState state;
    try {
        const IntakeResult result = AnalyseFile(path, facts, table, state, TimeZoneRules::TakenAtStart);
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
