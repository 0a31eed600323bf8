#include "cli/structure_printer.h"

#include "audit/region.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/json_format.h"
#include "cli/number_chars.h"
#include "cli/short_copy.h"
#include "cli/tree_values.h"
#include "cli/tsv_format.h"

#include <charconv>
#include <cstring>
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

// A field's value in JSON, into the text of the record.
void AppendJsonValue(std::string& out, const FieldValue& value)
{
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::uint64_t>) {
                AppendUnsigned(out, v);
            } else if constexpr (std::is_same_v<V, std::string_view>) {
                AppendJsonString(out, v);
            } else if constexpr (std::is_same_v<V, Word>) {
                AppendJsonString(out, v.json);
            } else if constexpr (std::is_same_v<V, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, Null>) {
                out += "null";
            } else if constexpr (std::is_same_v<V, Cells>) {
                AppendJsonString(out, v.text);
            } else if constexpr (std::is_same_v<V, BlockRange>) {
                out += '[';
                AppendUnsigned(out, v.first);
                out += ',';
                AppendUnsigned(out, v.last);
                out += ']';
            } else if constexpr (std::is_same_v<V, RegionFlags>) {
                out += '[';
                bool first = true;
                for (const audit::FlagName& flag : audit::kFlagNames) {
                    if (!(v.bits & flag.flag))
                        continue;
                    if (!first)
                        out += ',';
                    first = false;
                    AppendJsonString(out, flag.name);
                }
                out += ']';
            } else if constexpr (std::is_same_v<V, Offset>) {
                AppendUnsigned(out, v.value);
            } else {
                AppendJsonValues(out, v);
            }
        },
        value);
}

// The digits of the largest number, 2^64 - 1.
constexpr std::size_t kNumberRoom = 20;

// The flags' names all joined, the longest cell of flags.
constexpr std::size_t kFlagsRoom = [] {
    std::size_t room = 0;
    for (const audit::FlagName& flag : audit::kFlagNames)
        room += flag.name.size() + 1;
    return room;
}();

// Texts longer than this go to the output as they are, not copied into its
// buffer: the buffer keeps its size.
constexpr std::size_t kLongText = DumpOutput::kPieceSize / 8;

[[gnu::always_inline]] inline void PutText(DumpOutput& out, std::string_view text)
{
    if (text.empty())
        return; // an empty view may have no place at all
    if (text.size() > kLongText) {
        out.Write(text);
        return;
    }
    char* const at = out.Room(text.size());
    CopyShort(at, text.data(), text.size());
    out.Commit(at + text.size());
}

[[gnu::always_inline]] inline void PutChar(DumpOutput& out, char c)
{
    char* const at = out.Room(1);
    *at = c;
    out.Commit(at + 1);
}

// A field's value in the TSV, written straight into the output: numbers
// converted in place, texts escaped in place.
class TsvCell {
public:
    TsvCell(DumpOutput& out, std::string& scratch) : out_(out), scratch_(scratch) {}

    void operator()(std::uint64_t v) const
    {
        char* const at = out_.Room(kNumberRoom);
        out_.Commit(std::to_chars(at, at + kNumberRoom, v).ptr);
    }
    void operator()(std::string_view v) const
    {
        if (v.size() > kLongText / kMaxEscapedPerByte) {
            scratch_.clear();
            AppendEscaped(scratch_, v);
            PutText(out_, scratch_);
            return;
        }
        out_.Commit(EscapeInto(out_.Room(kMaxEscapedPerByte * v.size()), v));
    }
    void operator()(const Word& v) const { PutText(out_, v.tsv.empty() ? v.json : v.tsv); }
    void operator()(bool v) const { PutText(out_, v ? "true" : "false"); }
    void operator()(const Null& v) const { PutText(out_, v.tsv); }
    void operator()(const Cells& v) const { PutText(out_, v.text); }
    void operator()(const BlockRange& v) const
    {
        char* at = out_.Room(2 * kNumberRoom + 1);
        at = std::to_chars(at, at + kNumberRoom, v.first).ptr;
        *at++ = '-';
        out_.Commit(std::to_chars(at, at + kNumberRoom, v.last).ptr);
    }
    void operator()(const RegionFlags& v) const
    {
        char* at = out_.Room(kFlagsRoom);
        bool first = true;
        for (const audit::FlagName& flag : audit::kFlagNames) {
            if (!(v.bits & flag.flag))
                continue;
            if (!first)
                *at++ = ',';
            first = false;
            std::memcpy(at, flag.name.data(), flag.name.size());
            at += flag.name.size();
        }
        out_.Commit(at);
    }
    // An offset, and where asked for its hexadecimal too.
    void operator()(const Offset& v) const
    {
        (*this)(v.value);
        if (!v.hex)
            return;
        scratch_.clear();
        AppendHexOffset(scratch_, v.value);
        PutText(out_, scratch_);
    }
    void operator()(const EntryValuesField& v) const { WriteTsvValues(out_, v, scratch_); }

private:
    DumpOutput& out_;
    std::string& scratch_;
};

// Keys are the program's own words, mostly the very same literal: the
// places are compared before the letters.
bool SameKey(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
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
    AppendJsonValue(out, value);
}

} // namespace

void TsvPrinter::BeginFile(std::string_view name, int index)
{
    TsvFormat(headed_).WriteStart(out_, name, index);
}

void TsvPrinter::EndFile()
{
    heading_ = {};
}

const TsvLine* TsvPrinter::LineOf(std::string_view kind)
{
    if (lastLine_ == nullptr || !SameKey(lastLine_->kind, kind)) {
        const TsvLine* line = TsvLineOf(kind);
        if (line == nullptr)
            return nullptr;
        lastLine_ = line;
    }
    return lastLine_;
}

bool TsvPrinter::ColumnPlan::Fits(std::span<const Field> fields) const
{
    if (!made || fields.size() != keyCount)
        return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The same literal, as a kind's records all use: no letters compared.
        if (fields[i].key.data() != keys[i].data() || fields[i].key.size() != keys[i].size())
            return false;
    }
    return true;
}

void TsvPrinter::ColumnPlan::Make(const TsvLine& line, std::span<const Field> fields)
{
    keyCount = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i)
        keys[i] = fields[i].key;
    for (std::size_t column = 0; column < line.columns.size(); ++column) {
        fieldOf[column] = kNoField;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (SameKey(fields[i].key, line.columns[column].key)) {
                fieldOf[column] = static_cast<std::uint8_t>(i);
                break;
            }
        }
    }
    made = true;
}

const TsvPrinter::ColumnPlan& TsvPrinter::PlanOf(const TsvLine& line, std::span<const Field> fields)
{
    ColumnPlan& plan = plans_[TsvLineIndex(line)];
    if (!plan.Fits(fields))
        plan.Make(line, fields);
    return plan;
}

void TsvPrinter::WriteHeading()
{
    if (heading_.empty())
        return;
    PutText(out_, heading_);
    PutChar(out_, '\n');
    heading_ = {};
}

void TsvPrinter::Write(const Record& record)
{
    if (!Holds(record.Shown(), Form::Tsv))
        return;
    const TsvLine* line = LineOf(record.Kind());
    if (line == nullptr)
        return;
    WriteHeading();
    if (line->named)
        PutText(out_, line->kind);
    const std::span<const Field> fields = record.Fields();
    const ColumnPlan& plan = PlanOf(*line, fields);
    const TsvCell cell(out_, values_);
    for (std::size_t i = 0; i < line->columns.size(); ++i) {
        const TsvColumn& column = line->columns[i];
        if (i > 0 || line->named)
            PutChar(out_, '\t');
        if (plan.fieldOf[i] == ColumnPlan::kNoField)
            continue;
        const Field& field = fields[plan.fieldOf[i]];
        if (!Holds(field.form, Form::Tsv))
            continue;
        if (column.labelled) {
            PutText(out_, column.key);
            PutChar(out_, ' ');
        }
        std::visit(cell, field.value);
    }
    PutChar(out_, '\n');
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
    WriteHeading();
    PutText(out_, kind);
    PutChar(out_, '\t');
    std::visit(TsvCell(out_, values_), value);
    PutChar(out_, '\n');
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
    AppendJsonValue(text_, value);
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
