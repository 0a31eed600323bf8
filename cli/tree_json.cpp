#include "cli/tree_json.h"

#include "anatomy/tag_names.h"
#include "anatomy/type_names.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/json_format.h"
#include "cli/number_chars.h"
#include "cli/tree_values.h"
#include "cli/utc_time_text.h"

namespace tagskop {
namespace {

using namespace tagskop::anatomy;

void AppendOptionalString(std::string& out, std::optional<std::string_view> text)
{
    if (text)
        AppendJsonString(out, *text);
    else
        out += "null";
}

void AppendOptionalUnsigned(std::string& out, std::optional<std::uint64_t> value)
{
    if (value)
        AppendUnsigned(out, *value);
    else
        out += "null";
}

void AppendValue(std::string& out, std::uint64_t value)
{
    AppendUnsigned(out, value);
}

void AppendValue(std::string& out, std::int64_t value)
{
    AppendSigned(out, value);
}

void AppendValue(std::string& out, double value)
{
    if (IsSpecialReal(value)) {
        out += '"';
        AppendReal(out, value);
        out += '"';
    } else {
        AppendReal(out, value);
    }
}

template <typename Integer> void AppendValue(std::string& out, const Ratio<Integer>& ratio)
{
    out += '[';
    AppendSigned(out, ratio.numerator);
    out += ',';
    AppendSigned(out, ratio.denominator);
    out += ']';
}

// An array of the values; a text as an array of its NUL-separated pieces.
void AppendValues(std::string& out, const ValueList& values)
{
    out += '[';
    AppendJoined(
        out, values, ",", ",", [](std::string& to, std::string_view text) { AppendJsonString(to, text); },
        [](std::string& to, const auto& value) { AppendValue(to, value); });
    out += ']';
}

} // namespace

TreeJsonWriter::TreeJsonWriter(DumpOutput& out) : out_(out) {}

void TreeJsonWriter::Begin(const TreeFileFacts& facts, int index, ByteSource* file)
{
    file_ = file;
    size_ = facts.size;
    budget_ = anatomy::ReadBudget::ForFile(size_.value_or(0));
    written_ = facts.written;
    factsWritten_ = false;
    firstIfd_ = true;
    JsonFormat().WriteStart(out_, facts.name, index);
}

void TreeJsonWriter::AppendFacts(const StructureHeader* header)
{
    text_ += ",\"format\":";
    AppendOptionalString(
        text_,
        header ? std::optional<std::string_view>(header->format == TiffFormat::Big ? "bigtiff" : "classic")
               : std::nullopt);
    text_ += ",\"byte_order\":";
    AppendOptionalString(
        text_, header ? std::optional<std::string_view>(header->order == ByteOrder::Big ? "MM" : "II") : std::nullopt);
    text_ += ",\"size\":";
    AppendOptionalUnsigned(text_, size_);
    text_ += ",\"modified\":";
    const std::optional<std::string> modified = written_ ? UtcTimeText(*written_) : std::nullopt;
    AppendOptionalString(text_, modified);
    text_ += ",\"ifds\":[";
    factsWritten_ = true;
}

void TreeJsonWriter::OnHeader(const StructureHeader& header)
{
    header_ = header;
    text_.clear();
    AppendFacts(&header);
    out_.Write(text_);
}

void TreeJsonWriter::OnIfd(const Ifd& ifd)
{
    text_ = firstIfd_ ? "{\"path\":" : ",{\"path\":";
    firstIfd_ = false;
    AppendJsonString(text_, ifd.path);
    text_ += ",\"offset\":";
    AppendUnsigned(text_, ifd.offset);
    text_ += ",\"next\":";
    AppendOptionalUnsigned(text_, ifd.next);
    text_ += ",\"entry_count\":";
    AppendUnsigned(text_, ifd.declaredCount);
    text_ += ifd.truncated ? ",\"truncated\":true,\"entries\":[" : ",\"truncated\":false,\"entries\":[";
    out_.Write(text_);
    for (std::size_t i = 0; i < ifd.entries.size(); ++i) {
        text_ = i > 0 ? "," : "";
        AppendEntry(ifd, ifd.entries[i]);
        out_.Write(text_);
    }
    out_.Write("]}");
}

void TreeJsonWriter::AppendEntry(const Ifd& ifd, const Entry& entry)
{
    text_ += "{\"tag\":";
    AppendUnsigned(text_, entry.tag);
    text_ += ",\"name\":";
    AppendOptionalString(text_, TagName(entry.tag, ifd.kind));
    text_ += ",\"type\":";
    AppendUnsigned(text_, entry.type);
    text_ += ",\"type_name\":";
    AppendOptionalString(text_, TypeName(entry.type));
    text_ += ",\"count\":";
    AppendUnsigned(text_, entry.count);
    text_ += ",\"offset\":";
    if (entry.inField || !TypeSize(entry.type))
        text_ += "null";
    else
        AppendUnsigned(text_, entry.valueOffset);
    text_ += ",\"values\":";
    const EntryValues values = ReadValues(*file_, header_, entry, size_.value_or(0), kJsonValues, budget_);
    AppendValues(text_, values.values);
    text_ += values.complete ? ",\"values_complete\":true}" : ",\"values_complete\":false}";
}

void TreeJsonWriter::End(const std::string* error)
{
    text_.clear();
    if (!factsWritten_)
        AppendFacts(nullptr);
    text_ += "],\"error\":";
    AppendOptionalString(text_, error ? std::optional<std::string_view>(*error) : std::nullopt);
    text_ += "}\n";
    out_.Write(text_);
    file_ = nullptr;
}

} // namespace tagskop
