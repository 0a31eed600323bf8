#include "cli/tree_values.h"

#include "analysis/field_types.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"
#include "cli/number_chars.h"
#include "cli/structure_printer.h"

#include <charconv>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tagskop {
namespace {

// The pieces of an ASCII value: its NUL-separated texts, the NUL that ends
// the last one not counted as the start of another.
template <typename Take> void ForEachText(const std::string& bytes, Take take)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) {
            take(std::string_view(bytes).substr(start));
            return;
        }
        take(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
    }
}

// The values joined by separator, the pieces of a text by textSeparator:
// each piece through appendText, each other value through appendValue.
template <typename AppendText, typename AppendValue>
void AppendJoined(std::string& out, const anatomy::ValueList& values, std::string_view separator,
                  std::string_view textSeparator, AppendText appendText, AppendValue appendValue)
{
    std::visit(
        [&](const auto& list) {
            using List = std::decay_t<decltype(list)>;
            if constexpr (std::is_same_v<List, std::string>) {
                bool first = true;
                ForEachText(list, [&](std::string_view text) {
                    if (!first)
                        out += textSeparator;
                    first = false;
                    appendText(out, text);
                });
            } else if constexpr (!std::is_same_v<List, std::monostate>) {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    if (i > 0)
                        out += separator;
                    appendValue(out, list[i]);
                }
            }
        },
        values);
}

// A real of the entry's type: a FLOAT as the shortest text of the float.
void AppendTypedReal(std::string& out, double value, std::uint16_t type)
{
    if (type == kFloat)
        AppendFloat(out, static_cast<float>(value));
    else
        AppendReal(out, value);
}

} // namespace

std::uint64_t ValuesToRead(const anatomy::Entry& entry, std::uint64_t shown)
{
    return entry.type == kAscii ? kTextBytes : shown;
}

namespace {

// The values, separated by spaces, of any list but the numbers that
// WriteNumbers writes.
void AppendTsvValueList(std::string& out, const EntryValuesField& field)
{
    AppendJoined(
        out, *field.values, " ", "\\x00", [](std::string& to, std::string_view text) { AppendEscaped(to, text); },
        [&](std::string& to, const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, double>) {
                AppendTypedReal(to, value, field.type);
            } else if constexpr (std::is_same_v<Value, std::uint64_t>) {
                AppendUnsigned(to, value);
            } else if constexpr (std::is_same_v<Value, std::int64_t>) {
                AppendSigned(to, value);
            } else {
                // A quotient, and its numerator and denominator; only the
                // latter where the denominator is 0.
                if (value.denominator != 0) {
                    AppendReal(to, static_cast<double>(value.numerator) / static_cast<double>(value.denominator));
                    to += ' ';
                }
                to += '(';
                AppendSigned(to, value.numerator);
                to += '/';
                AppendSigned(to, value.denominator);
                to += ')';
            }
        });
}

// Integers, the values of most entries, converted straight into the output.
template <typename Integer> void WriteNumbers(DumpOutput& out, const std::vector<Integer>& list)
{
    // A space and the longest number, "-9223372036854775808".
    constexpr std::size_t kDigitsRoom = 20;
    for (std::size_t i = 0; i < list.size(); ++i) {
        char* at = out.Room(kDigitsRoom + 1);
        if (i > 0)
            *at++ = ' ';
        out.Commit(std::to_chars(at, at + kDigitsRoom, list[i]).ptr);
    }
}

} // namespace

void WriteTsvValues(DumpOutput& out, const EntryValuesField& field, std::string& scratch)
{
    if (std::holds_alternative<std::monostate>(*field.values)) {
        out.Write("(unknown type: values not read)");
        return;
    }
    bool any = false;
    if (const auto* unsignedList = std::get_if<std::vector<std::uint64_t>>(field.values)) {
        WriteNumbers(out, *unsignedList);
        any = !unsignedList->empty();
    } else if (const auto* signedList = std::get_if<std::vector<std::int64_t>>(field.values)) {
        WriteNumbers(out, *signedList);
        any = !signedList->empty();
    } else {
        scratch.clear();
        AppendTsvValueList(scratch, field);
        any = !scratch.empty();
        out.Write(scratch);
    }
    if (field.complete)
        return;
    scratch.clear();
    scratch += any ? " ... (" : "... (";
    if (field.inFile < field.count) {
        AppendUnsigned(scratch, field.inFile);
        scratch += " of ";
    }
    AppendUnsigned(scratch, field.count);
    scratch += field.inFile < field.count ? " values in the file)" : " values)";
    out.Write(scratch);
}

void AppendJsonValues(std::string& out, const EntryValuesField& field)
{
    out += "\"values\":[";
    AppendJoined(
        out, *field.values, ",", ",", [](std::string& to, std::string_view text) { AppendJsonString(to, text); },
        [&](std::string& to, const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, double>) {
                // JSON has no number for a NaN or an infinity: a string then.
                const bool special = IsSpecialReal(value);
                if (special)
                    to += '"';
                AppendTypedReal(to, value, field.type);
                if (special)
                    to += '"';
            } else if constexpr (std::is_same_v<Value, std::uint64_t>) {
                AppendUnsigned(to, value);
            } else if constexpr (std::is_same_v<Value, std::int64_t>) {
                AppendSigned(to, value);
            } else {
                to += '[';
                AppendSigned(to, value.numerator);
                to += ',';
                AppendSigned(to, value.denominator);
                to += ']';
            }
        });
    out += ']';
    if (const auto* text = std::get_if<std::string>(field.values); text != nullptr && !IsUtf8(*text)) {
        out += ",\"values_bytes\":\"";
        AppendHexBytes(out, *text);
        out += '"';
    }
    out += field.complete ? ",\"values_complete\":true" : ",\"values_complete\":false";
}

} // namespace tagskop
