#include "cli/escape_text.h"

#include <cstdint>

namespace tagskop {
namespace {

void AppendHexEscape(std::string& out, unsigned value)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[value >> 4 & 0xF];
    out += kDigits[value & 0xF];
}

// Length of the well-formed UTF-8 sequence at text[at], 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string EscapeText(std::string_view text)
{
    std::string out;
    AppendEscaped(out, text);
    return out;
}

void AppendEscaped(std::string& out, std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::size_t at = 0;
    while (at < text.size()) {
        // Printable ASCII and whole UTF-8 characters other than C1 controls
        // stand for themselves and go over as one run.
        std::size_t end = at;
        while (end < text.size()) {
            const std::uint8_t lead = byte(end);
            if (lead < 0x80) {
                if (lead < 0x20 || lead == 0x7F || lead == '\\')
                    break;
                ++end;
                continue;
            }
            const std::size_t length = SequenceLength(text, end);
            if (length == 0 || (lead == 0xC2 && byte(end + 1) < 0xA0))
                break;
            end += length;
        }
        out.append(text.data() + at, end - at);
        if (end == text.size())
            return;

        const std::uint8_t special = byte(end);
        at = end + 1;
        switch (special) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (special == 0xC2 && SequenceLength(text, end) == 2) {
                AppendHexEscape(out, byte(end + 1)); // C1 control U+0080..U+009F
                ++at;
            } else {
                AppendHexEscape(out, special);
            }
        }
    }
}

} // namespace tagskop
