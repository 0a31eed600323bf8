#include "cli/json_format.h"

#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "intake/file_facts.h"

namespace tagskop {
namespace {

void AppendMember(std::string& text, std::string_view key, std::string_view value)
{
    AppendJsonString(text, key);
    text += ':';
    AppendJsonString(text, value);
}

constexpr RowSyntax kRows = {"[\"", ",[\"", "\",\"", "\"]", kMaxJsonEscapedPerByte, JsonEscapeInto};

} // namespace

void JsonFormat::WriteStart(DumpOutput& out, std::string_view path, int) const
{
    std::string text = "{";
    AppendMember(text, "name", path);
    if (!IsUtf8(path)) {
        text += ",\"name_bytes\":\"";
        AppendHexBytes(text, path);
        text += '"';
    }
    out.Write(text);
}

void JsonFormat::WriteFacts(DumpOutput& out, const FileFacts& facts) const
{
    std::string text;
    text.reserve(512);
    text += ",\"facts\":";
    char separator = '{';
    for (const FactCaption& fact : kFactCaptions) {
        text += separator;
        AppendMember(text, fact.caption, facts.*fact.text);
        separator = ',';
    }
    text += "},\"rows\":[";
    out.Write(text);
}

void JsonFormat::WriteEnd(DumpOutput& out, std::string_view statusLine, const std::string* error) const
{
    std::string text = "],";
    AppendMember(text, "status", statusLine);
    text += ",\"error\":";
    if (error != nullptr)
        AppendJsonString(text, *error);
    else
        text += "null";
    text += "}\n";
    out.Write(text);
}

const RowSyntax& JsonFormat::Rows() const
{
    return kRows;
}

} // namespace tagskop
