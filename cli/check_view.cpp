#include "cli/check_view.h"

#include "cli/dump_output.h"
#include "cli/escape_text.h"

namespace tagskop {

FindingWriter::FindingWriter(DumpOutput& out, bool json) : out_(out), json_(json)
{
    if (json_)
        out_.Write(",\"findings\":[");
}

void FindingWriter::Start()
{
    if (started_)
        return;
    started_ = true;
    if (!json_)
        out_.Write("offset\tseverity\tid\tpath\ttag\ttext\n");
}

void FindingWriter::Report(audit::Finding finding)
{
    const audit::FindingKind& kind = audit::KindOf(finding.id);
    const std::string tag = finding.tag ? std::to_string(*finding.tag) : std::string();
    std::string text;
    if (json_) {
        text += started_ ? ",{\"offset\":" : "{\"offset\":";
        text += std::to_string(finding.offset) + ",\"severity\":\"";
        text += audit::SeverityName(kind.severity);
        text += "\",\"id\":\"";
        text += kind.name;
        text += "\",\"path\":";
        if (finding.path.empty())
            text += "null";
        else
            AppendJsonString(text, finding.path);
        text += ",\"tag\":" + (finding.tag ? tag : std::string("null")) + ",\"text\":";
        AppendJsonString(text, finding.text);
        text += '}';
    } else {
        Start();
        text += std::to_string(finding.offset) + '\t';
        text += audit::SeverityName(kind.severity);
        text += '\t';
        text += kind.name;
        text += '\t';
        AppendEscaped(text, finding.path);
        text += '\t' + tag + '\t';
        AppendEscaped(text, finding.text);
        text += '\n';
    }
    started_ = true;
    ++counts_[static_cast<std::size_t>(kind.severity)];
    out_.Write(text);
}

void FindingWriter::End(bool opened, const std::string& failure)
{
    const std::string errors = std::to_string(Count(audit::Severity::Error));
    const std::string warnings = std::to_string(Count(audit::Severity::Warning));
    const std::string notes = std::to_string(Count(audit::Severity::Note));
    std::string text;
    if (json_) {
        text += "],\"summary\":{\"errors\":" + errors + ",\"warnings\":" + warnings + ",\"notes\":" + notes
            + "},\"error\":";
        if (failure.empty())
            text += "null";
        else
            AppendJsonString(text, failure);
        text += "}\n";
    } else if (opened) {
        Start();
        text += "summary\terrors " + errors + "\twarnings " + warnings + "\tnotes " + notes + "\n";
    }
    out_.Write(text);
}

} // namespace tagskop
