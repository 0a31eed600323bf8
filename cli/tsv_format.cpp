#include "cli/tsv_format.h"

#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "intake/file_facts.h"

namespace tagskop {
namespace {

void AppendLine(std::string& text, std::string_view label, std::string_view value)
{
    text.append(label);
    text += '\t';
    AppendEscaped(text, value);
    text += '\n';
}

constexpr RowSyntax kRows = {"", "", "\t", "\n", kMaxEscapedPerByte, EscapeInto};

} // namespace

void TsvFormat::WriteStart(DumpOutput& out, std::string_view path, int index) const
{
    if (!headed_)
        return;
    std::string heading(index > 0 ? "\n==> " : "==> ");
    AppendEscaped(heading, path);
    heading.append(" <==\n");
    out.Write(heading);
}

void TsvFormat::WriteFacts(DumpOutput& out, const FileFacts& facts) const
{
    std::string text;
    text.reserve(512);
    for (const FactCaption& fact : kFactCaptions)
        AppendLine(text, fact.caption, facts.*fact.text);
    out.Write(text);
}

void TsvFormat::WriteEnd(DumpOutput& out, std::string_view statusLine, const std::string*) const
{
    std::string text;
    AppendLine(text, "Status", statusLine);
    out.Write(text);
}

const RowSyntax& TsvFormat::Rows() const
{
    return kRows;
}

} // namespace tagskop
