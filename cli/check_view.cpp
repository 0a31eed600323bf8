#include "cli/check_view.h"

#include "cli/structure_printer.h"

namespace tagskop {

FindingWriter::FindingWriter(StructurePrinter& printer, const FindingFilter& filter, FileRecord& record)
    : printer_(printer), filter_(filter), record_(record)
{
    record_.checked = true;
    printer_.BeginList("findings", "finding");
}

void FindingWriter::Report(audit::Finding finding)
{
    if (!filter_.Allows(finding))
        return;
    const audit::FindingKind& kind = audit::KindOf(finding.id);
    const audit::Severity severity = audit::SeverityOf(finding);
    printer_.Write(Record("finding")
                       .Add("offset", finding.offset)
                       .Add("severity", Word{audit::SeverityName(severity)})
                       .Add("id", Word{kind.name})
                       .Add("path", finding.path.empty() ? FieldValue(Null{}) : std::string_view(finding.path))
                       .Add("tag", finding.tag ? FieldValue(std::uint64_t{*finding.tag}) : Null{})
                       .Add("text", std::string_view(finding.text)));
    record_.Tally(kind.name, severity);
}

void FindingWriter::End(bool opened, const std::string& failure, const std::vector<std::string>& profiles,
                        const std::vector<decode::IfdBlockTally>* blocks)
{
    printer_.EndList();
    if (blocks) {
        printer_.BeginList("blocks", "blocks");
        for (const decode::IfdBlockTally& tally : *blocks)
            printer_.Write(Record("blocks")
                               .Add("path", std::string_view(tally.path))
                               .Add("decoded", tally.decoded)
                               .Add("failed", tally.failed)
                               .Add("not_decodable", tally.notDecodable));
        printer_.EndList();
    }
    std::string names;
    for (const std::string& name : profiles)
        names += (names.empty() ? "" : ",") + name;
    printer_.Write(Record("summary", opened ? Form::Both : Form::Json, "summary")
                       .Add("errors", Count(audit::Severity::Error))
                       .Add("warnings", Count(audit::Severity::Warning))
                       .Add("notes", Count(audit::Severity::Note))
                       .Add("profiles", names.empty() ? std::string_view("-") : std::string_view(names), Form::Tsv));
    printer_.BeginList("profiles", "profile", Form::Json);
    for (const std::string& name : profiles)
        printer_.Item("profile", std::string_view(name));
    printer_.EndList();
    printer_.Write(
        Record("error", Form::Json).Add("error", failure.empty() ? FieldValue(Null{}) : std::string_view(failure)));
}

} // namespace tagskop
