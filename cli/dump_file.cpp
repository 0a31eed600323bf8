#include "cli/dump_file.h"

#include "analysis/analysis_error.h"
#include "cli/dump_output.h"
#include "cli/dump_table.h"
#include "cli/escape_text.h"
#include "intake/analyse_file.h"
#include "intake/error_box_text.h"
#include "intake/file_facts.h"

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

void Print(DumpOutput& out, const FileFacts& facts, const DumpTable& table)
{
    std::string text;
    text.reserve(512);
    AppendLine(text, "Pfad", facts.folder);
    AppendLine(text, "Datei", facts.name);
    AppendLine(text, "Größe", facts.size);
    AppendLine(text, "Flags", facts.flags);
    AppendLine(text, "Datum", facts.date);
    out.Write(text);
    table.WriteRows(out);
    text.clear();
    AppendLine(text, "Status", table.StatusLine());
    out.Write(text);
}

} // namespace

bool DumpFile(const std::string& path, DumpTable& table, DumpOutput& out, std::ostream& err)
{
    FileFacts facts;
    table.Reset();
    AnalysisState state;
    try {
        const IntakeResult result = AnalyseFile(path, facts, table, state, TimeZoneRules::TakenAtStart);
        Print(out, facts, table);
        return result == IntakeResult::Walked;
    } catch (const AnalysisError& error) {
        Print(out, facts, table);
        out.Flush();
        err << "tagskop-dump: " << EscapeText(path) << ": " << ErrorBoxText(error.what()) << '\n';
        return false;
    }
}

} // namespace tagskop
