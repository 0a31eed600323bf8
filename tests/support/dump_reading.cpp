#include "tests/support/dump_reading.h"

namespace tagskop::testing {
namespace {

void Require(bool holds, const char* what)
{
    if (!holds)
        throw MalformedDump(what);
}

unsigned HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    throw MalformedDump("not a hexadecimal digit");
}

// The value of the hexadecimal digits text[at] onwards.
unsigned HexNumber(std::string_view text, std::size_t at, std::size_t digits)
{
    Require(at + digits <= text.size(), "an escape cut short");
    unsigned value = 0;
    for (std::size_t i = 0; i < digits; ++i)
        value = value * 16 + HexDigit(text[at + i]);
    return value;
}

// U+0000 to U+00FF in UTF-8.
void AppendLatin1Character(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::size_t Utf8Length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i])); };
    const unsigned lead = byte(at);
    const std::size_t length = lead < 0x80 ? 1
        : lead < 0xC2                      ? 0
        : lead < 0xE0                      ? 2
        : lead < 0xF0                      ? 3
        : lead < 0xF5                      ? 4
                                           : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    const unsigned second = length > 1 ? byte(at + 1) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0; // overlong, surrogate or above U+10FFFF
    return length;
}

bool IsWellFormedUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string WithReplacementCharacters(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        Require(end != std::string_view::npos, "a last line without its line feed");
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<std::string_view> SplitAtTabs(std::string_view line)
{
    std::vector<std::string_view> cells;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t')) {
        cells.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    cells.push_back(line);
    return cells;
}

std::string UnescapeTsv(std::string_view cell)
{
    std::string out;
    for (std::size_t at = 0; at < cell.size(); ++at) {
        const char c = cell[at];
        Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a raw control character in a line");
        if (c != '\\') {
            out += c;
            continue;
        }
        Require(at + 1 < cell.size(), "a cell ends in a backslash");
        const char named = cell[++at];
        const std::string_view letters = "\\tnr", meant = "\\\t\n\r";
        if (const std::size_t i = letters.find(named); i != std::string_view::npos) {
            out += meant[i];
        } else if (named == 'x') {
            out += static_cast<char>(HexNumber(cell, at + 1, 2));
            at += 2;
        } else {
            Require(named == 'u', "an unknown escape");
            const unsigned code = HexNumber(cell, at + 1, 4);
            Require(code >= 0x80 && code < 0xA0, "a \\u escape of other than a C1 control");
            AppendLatin1Character(out, code);
            at += 4;
        }
    }
    return out;
}

void JsonReader::Expect(std::string_view token)
{
    Require(Next(token), "a JSON token missing");
    at_ += token.size();
}

std::string JsonReader::String()
{
    Expect("\"");
    std::string out;
    for (;;) {
        Require(at_ < text_.size(), "a JSON string not closed");
        const char c = text_[at_++];
        if (c == '"')
            return out;
        Require(static_cast<unsigned char>(c) >= 0x20, "a raw control character in a JSON string");
        if (c != '\\') {
            out += c;
            continue;
        }
        Require(at_ < text_.size(), "a JSON escape cut short");
        const char named = text_[at_++];
        const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
        if (const std::size_t i = simple.find(named); i != std::string_view::npos) {
            out += meant[i];
            continue;
        }
        Require(named == 'u', "an unknown JSON escape");
        const unsigned code = HexNumber(text_, at_, 4);
        Require(code < 0x100, "a \\u escape beyond U+00FF");
        AppendLatin1Character(out, code);
        at_ += 4;
    }
}

} // namespace tagskop::testing
