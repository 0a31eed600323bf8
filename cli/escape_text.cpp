#include "cli/escape_text.h"

#include "cli/short_copy.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tagskop {
namespace {

template <typename Word> Word Load(const char* bytes)
{
    Word word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether all eight bytes of word are plain ASCII, tested at once: none has
// its top bit set, none lies below 0x20, none is DEL, none a backslash and
// none the style's quote (a backslash again where it has none).
template <char Quote> bool PlainAsciiWord(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    const std::uint64_t backslashes = word ^ (kOnes * '\\');
    const std::uint64_t quotes = word ^ (kOnes * static_cast<std::uint8_t>(Quote));
    const std::uint64_t odd = word | ((word - kOnes * 0x20) & ~word) | (word + kOnes)
        | ((backslashes - kOnes) & ~backslashes) | ((quotes - kOnes) & ~quotes);
    return (odd & kTops) == 0;
}

// Whether the whole text is plain ASCII, read in words: a long text's last
// word overlaps the one before, a short text is read as two overlapping
// halves, filled up with plain letters.
template <char Quote> [[gnu::always_inline]] inline bool PlainAsciiText(const char* in, std::size_t n)
{
    constexpr std::uint64_t kLetters = 0x6161616161616161u;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (!PlainAsciiWord<Quote>(Load<std::uint64_t>(in + i)))
                return false;
        }
        return PlainAsciiWord<Quote>(Load<std::uint64_t>(in + n - 8));
    }
    if (n >= 4)
        return PlainAsciiWord<Quote>(Load<std::uint32_t>(in) | std::uint64_t{Load<std::uint32_t>(in + n - 4)} << 32);
    if (n >= 2)
        return PlainAsciiWord<Quote>(Load<std::uint16_t>(in) | std::uint64_t{Load<std::uint16_t>(in + n - 2)} << 16
                                     | (kLetters << 32));
    return n == 0 || PlainAsciiWord<Quote>(static_cast<std::uint8_t>(in[0]) | (kLetters << 8));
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

// The prefix, then code in two hexadecimal digits.
template <std::size_t PrefixSize>
char* HexEscape(char* out, const char (&prefix)[PrefixSize], unsigned code, const char* digits)
{
    std::memcpy(out, prefix, PrefixSize - 1);
    out += PrefixSize - 1;
    out[0] = digits[code >> 4 & 0xF];
    out[1] = digits[code & 0xF];
    return out + 2;
}

constexpr char kUpperDigits[] = "0123456789ABCDEF";
constexpr char kLowerDigits[] = "0123456789abcdef";

// How each form writes what does not stand for itself: kQuote is the quote
// that must be escaped (the backslash again where there is none), kNamed the
// pairs of a byte and the letter of its escape.
struct LineStyle {
    static constexpr char kQuote = '\\';
    static constexpr char kNamed[] = {'\\', '\\', '\t', 't', '\n', 'n', '\r', 'r'};

    static char* Control(char* out, unsigned code) { return HexEscape(out, "\\x", code, kUpperDigits); }
    // A C1 control is a character of two bytes: written as \u00HH, so that it
    // is never read back as the byte that \xHH stands for.
    static char* C1Control(char* out, unsigned code) { return HexEscape(out, "\\u00", code, kUpperDigits); }
    static char* NotUtf8(char* out, unsigned byte) { return HexEscape(out, "\\x", byte, kUpperDigits); }
};

struct JsonStyle {
    static constexpr char kQuote = '"';
    static constexpr char kNamed[] = {'"', '"', '\\', '\\', '\n', 'n', '\t', 't', '\r', 'r', '\b', 'b', '\f', 'f'};

    static char* Control(char* out, unsigned code) { return HexEscape(out, "\\u00", code, kLowerDigits); }
    static char* C1Control(char* out, unsigned code) { return Control(out, code); }
    static char* NotUtf8(char* out, unsigned)
    {
        std::memcpy(out, "\xEF\xBF\xBD", 3);
        return out + 3;
    }
};

template <typename Style>
constexpr auto kPlainAscii = [] {
    std::array<bool, 128> plain{};
    for (unsigned byte = 0x20; byte < 0x7F; ++byte)
        plain[byte] = byte != '\\' && byte != static_cast<unsigned>(Style::kQuote);
    return plain;
}();

template <typename Style> char Named(std::uint8_t byte)
{
    for (std::size_t i = 0; i < sizeof Style::kNamed; i += 2) {
        if (static_cast<std::uint8_t>(Style::kNamed[i]) == byte)
            return Style::kNamed[i + 1];
    }
    return 0;
}

template <typename Style> char* EscapeWith(char* out, std::string_view text)
{
    // Most cells are plain ASCII and go over whole.
    if (PlainAsciiText<Style::kQuote>(text.data(), text.size())) {
        CopyShort(out, text.data(), text.size());
        return out + text.size();
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::size_t at = 0;
    while (at < text.size()) {
        // Printable ASCII and whole UTF-8 characters other than C1 controls
        // stand for themselves and go over as one run.
        std::size_t end = at;
        while (end < text.size()) {
            const std::uint8_t lead = byte(end);
            if (lead < 0x80) {
                if (!kPlainAscii<Style>[lead])
                    break;
                ++end;
                continue;
            }
            const std::size_t length = SequenceLength(text, end);
            if (length == 0 || (lead == 0xC2 && byte(end + 1) < 0xA0))
                break;
            end += length;
        }
        std::memcpy(out, text.data() + at, end - at);
        out += end - at;
        if (end == text.size())
            break;

        const std::uint8_t special = byte(end);
        at = end + 1;
        if (const char named = Named<Style>(special); named != 0) {
            out[0] = '\\';
            out[1] = named;
            out += 2;
        } else if (special < 0x80) {
            out = Style::Control(out, special); // C0 control or DEL
        } else if (special == 0xC2 && SequenceLength(text, end) == 2) {
            out = Style::C1Control(out, byte(end + 1)); // C1 control U+0080..U+009F
            ++at;
        } else {
            out = Style::NotUtf8(out, special);
        }
    }
    return out;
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
    const std::size_t old = out.size();
    out.resize(old + kMaxEscapedPerByte * text.size());
    char* const end = EscapeInto(out.data() + old, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* EscapeInto(char* out, std::string_view text)
{
    return EscapeWith<LineStyle>(out, text);
}

void AppendJsonEscaped(std::string& out, std::string_view text)
{
    const std::size_t old = out.size();
    out.resize(old + kMaxJsonEscapedPerByte * text.size());
    char* const end = JsonEscapeInto(out.data() + old, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    AppendJsonEscaped(out, text);
    out += '"';
}

char* JsonEscapeInto(char* out, std::string_view text)
{
    return EscapeWith<JsonStyle>(out, text);
}

void AppendHexBytes(std::string& out, std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kLowerDigits[byte >> 4];
        out += kLowerDigits[byte & 0xF];
    }
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace tagskop
