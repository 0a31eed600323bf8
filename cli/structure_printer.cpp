#include "cli/structure_printer.h"

#include "audit/region.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/json_format.h"
#include "cli/number_chars.h"
#include "cli/tree_values.h"
#include "cli/tsv_columns.h"
#include "cli/tsv_format.h"

#include <type_traits>

namespace tagskop {
namespace {

// " (0x2E2)": the digits in upper case, as the tag's hexadecimal.
void AppendHexOffset(std::string& out, std::uint64_t value)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[16];
    std::size_t size = 0;
    do {
        digits[size++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    out += " (0x";
    while (size > 0)
        out += digits[--size];
    out += ')';
}

bool Holds(Form shown, Form wanted)
{
    return (static_cast<std::uint8_t>(shown) & static_cast<std::uint8_t>(wanted)) != 0;
}

// A field's value in the TSV or in JSON: one visit of the kinds of values,
// each with its two spellings side by side.
void AppendValue(std::string& out, const FieldValue& value, bool json)
{
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::uint64_t>) {
                AppendUnsigned(out, v);
            } else if constexpr (std::is_same_v<V, std::string_view>) {
                json ? AppendJsonString(out, v) : AppendEscaped(out, v);
            } else if constexpr (std::is_same_v<V, Word>) {
                if (json)
                    AppendJsonString(out, v.json);
                else
                    out += v.tsv.empty() ? v.json : v.tsv;
            } else if constexpr (std::is_same_v<V, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, Null>) {
                out += json ? std::string_view("null") : v.tsv;
            } else if constexpr (std::is_same_v<V, Cells>) {
                json ? AppendJsonString(out, v.text) : void(out += v.text);
            } else if constexpr (std::is_same_v<V, BlockRange>) {
                out += json ? "[" : "";
                AppendUnsigned(out, v.first);
                out += json ? ',' : '-';
                AppendUnsigned(out, v.last);
                out += json ? "]" : "";
            } else if constexpr (std::is_same_v<V, RegionFlags>) {
                out += json ? "[" : "";
                bool first = true;
                for (const audit::FlagName& flag : audit::kFlagNames) {
                    if (!(v.bits & flag.flag))
                        continue;
                    if (!first)
                        out += ',';
                    first = false;
                    json ? AppendJsonString(out, flag.name) : void(out += flag.name);
                }
                out += json ? "]" : "";
            } else if constexpr (std::is_same_v<V, Offset>) {
                AppendUnsigned(out, v.value);
                if (v.hex && !json)
                    AppendHexOffset(out, v.value);
            } else {
                json ? AppendJsonValues(out, v) : AppendTsvValues(out, v);
            }
        },
        value);
}

// key:value, and for the entry's values the members that go with them.
void AppendJsonMember(std::string& out, std::string_view key, const FieldValue& value)
{
    if (const auto* values = std::get_if<EntryValuesField>(&value)) {
        AppendJsonValues(out, *values);
        return;
    }
    // A key is a word of the views' own, which JSON writes as it is.
    out += '"';
    out += key;
    out += "\":";
    AppendValue(out, value, true);
}

} // namespace

const Field* Record::Find(std::string_view key) const
{
    for (const Field& field : fields_) {
        if (field.key == key)
            return &field;
    }
    return nullptr;
}

void TsvPrinter::BeginFile(std::string_view name, int index)
{
    TsvFormat(headed_).WriteStart(out_, name, index);
}

void TsvPrinter::EndFile()
{
    heading_ = {};
}

void TsvPrinter::WriteLine()
{
    if (!heading_.empty()) {
        out_.Write(heading_);
        out_.Write("\n");
        heading_ = {};
    }
    out_.Write(line_);
}

void TsvPrinter::Write(const Record& record)
{
    const TsvLine* line = TsvLineOf(record.Kind());
    if (!Holds(record.Shown(), Form::Tsv) || line == nullptr)
        return;
    line_.clear();
    if (line->named)
        line_ += line->kind;
    bool first = !line->named;
    for (const TsvColumn& column : line->columns) {
        if (!first)
            line_ += '\t';
        first = false;
        const Field* field = record.Find(column.key);
        if (field == nullptr || !Holds(field->form, Form::Tsv))
            continue;
        if (column.labelled) {
            line_ += column.key;
            line_ += ' ';
        }
        AppendValue(line_, field->value, false);
    }
    line_ += '\n';
    WriteLine();
}

void TsvPrinter::BeginList(std::string_view, std::string_view itemKind, Form form)
{
    const TsvLine* line = TsvLineOf(itemKind);
    if (Holds(form, Form::Tsv) && line != nullptr)
        heading_ = line->heading;
    listsShown_.push_back(Holds(form, Form::Tsv));
}

void TsvPrinter::EndList()
{
    listsShown_.pop_back();
}

void TsvPrinter::Item(std::string_view kind, FieldValue value)
{
    if (!listsShown_.empty() && !listsShown_.back())
        return;
    line_ = kind;
    line_ += '\t';
    AppendValue(line_, value, false);
    line_ += '\n';
    WriteLine();
}

void JsonPrinter::BeginFile(std::string_view name, int index)
{
    JsonFormat().WriteStart(out_, name, index);
    scopes_.assign(1, {false, true, false});
}

void JsonPrinter::EndFile()
{
    text_ += "}\n";
    Flush();
    scopes_.clear();
}

void JsonPrinter::Separate()
{
    Scope& scope = scopes_.back();
    if (!scope.empty)
        text_ += ',';
    scope.empty = false;
}

bool JsonPrinter::OpenRecord(const Record& record)
{
    const Scope& scope = scopes_.back();
    if (!scope.list && record.Member().empty())
        return false;
    Separate();
    if (!record.Member().empty()) {
        AppendJsonString(text_, record.Member());
        text_ += ':';
    }
    text_ += '{';
    scopes_.push_back({false, true, true});
    return true;
}

void JsonPrinter::AppendFields(const Record& record)
{
    for (const Field& field : record.Fields()) {
        if (!Holds(field.form, Form::Json))
            continue;
        Separate();
        AppendJsonMember(text_, field.key, field.value);
    }
}

void JsonPrinter::Write(const Record& record)
{
    if (!Holds(record.Shown(), Form::Json) || !scopes_.back().shown)
        return;
    const bool object = OpenRecord(record);
    AppendFields(record);
    if (object) {
        text_ += '}';
        scopes_.pop_back();
    }
    Flush();
}

void JsonPrinter::Open(const Record& record)
{
    const bool object = Holds(record.Shown(), Form::Json) && scopes_.back().shown && OpenRecord(record);
    opened_.push_back(object);
    if (object)
        AppendFields(record);
}

void JsonPrinter::Close()
{
    if (opened_.back()) {
        text_ += '}';
        scopes_.pop_back();
        Flush();
    }
    opened_.pop_back();
}

void JsonPrinter::BeginList(std::string_view key, std::string_view, Form form)
{
    const bool shown = Holds(form, Form::Json) && scopes_.back().shown;
    if (shown) {
        Separate();
        AppendJsonString(text_, key);
        text_ += ":[";
    }
    scopes_.push_back({true, shown, true});
}

void JsonPrinter::EndList()
{
    if (scopes_.back().shown)
        text_ += ']';
    scopes_.pop_back();
    Flush();
}

void JsonPrinter::Item(std::string_view, FieldValue value)
{
    if (!scopes_.back().shown)
        return;
    Separate();
    AppendValue(text_, value, true);
    Flush();
}

void JsonPrinter::Flush()
{
    if (text_.size() >= DumpOutput::kPieceSize / 4 || scopes_.size() <= 1) {
        out_.Write(text_);
        text_.clear();
    }
}

void AddHeaderFacts(Record& record, const anatomy::StructureHeader* header)
{
    if (!header) {
        record.Add("format", Null{}).Add("byte_order", Null{});
        return;
    }
    record.Add("format", header->format == anatomy::TiffFormat::Big ? Word{"bigtiff", "BigTIFF"} : Word{"classic"});
    record.Add("byte_order", Word{header->order == ByteOrder::Big ? "MM" : "II"});
}

std::unique_ptr<StructurePrinter> MakePrinter(DumpOutput& out, bool json, bool headed)
{
    if (json)
        return std::make_unique<JsonPrinter>(out);
    return std::make_unique<TsvPrinter>(out, headed);
}

} // namespace tagskop
