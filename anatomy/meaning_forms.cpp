#include "anatomy/meaning_forms.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tagskop::anatomy {
namespace {

constexpr std::string_view kEllipsis = "…";

// One bit of a bit field and what it says when set.
struct BitName {
    std::uint64_t bit;
    std::string_view name;
};

void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// What a quote writes for a control character or a lone surrogate: a
// character of its own, which no form escapes into several.
constexpr std::uint32_t kReplacement = 0xFFFD;

// A character that the forms escape into several: C0 and C1 controls and
// DEL. Of single bytes only C0 and DEL, as the others may stand in UTF-8.
bool IsControl(std::uint32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

bool IsControlByte(std::uint64_t byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// How a quoted text ended.
struct TextEnd {
    bool nul; // at a NUL
    bool cut; // at the bound of quoted bytes
};

// UTF-16 code units in the given order (a byte-order mark first overrides
// it) as UTF-8, up to a NUL unit; a lone surrogate as U+FFFD.
TextEnd AppendUtf16(std::string& out, std::span<const std::uint64_t> bytes, ByteOrder order)
{
    const std::size_t start = out.size();
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<std::uint32_t>(bytes[2 * i] & 0xFF);
        const auto b = static_cast<std::uint32_t>(bytes[2 * i + 1] & 0xFF);
        return order == ByteOrder::Big ? a << 8 | b : b << 8 | a;
    };
    const std::size_t units = bytes.size() / 2;
    std::size_t i = 0;
    if (units > 0 && (unit(0) == 0xFEFF || unit(0) == 0xFFFE)) {
        if (unit(0) == 0xFFFE)
            order = order == ByteOrder::Big ? ByteOrder::Little : ByteOrder::Big;
        i = 1;
    }
    for (; i < units; ++i) {
        if (out.size() - start >= kMaxQuotedBytes)
            return {false, true};
        std::uint32_t code = unit(i);
        if (code == 0)
            return {true, false};
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if ((code >= 0xD800 && code < 0xE000) || IsControl(code)) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    return {false, false};
}

// Bytes as characters up to a NUL, without the spaces that pad them.
TextEnd AppendBytesText(std::string& out, std::span<const std::uint64_t> bytes)
{
    std::size_t end = 0;
    while (end < bytes.size() && bytes[end] != 0)
        ++end;
    const bool nul = end < bytes.size();
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    for (std::size_t i = 0; i < std::min(end, kMaxQuotedBytes); ++i) {
        if (IsControlByte(bytes[i]))
            AppendUtf8(out, kReplacement);
        else
            out += static_cast<char>(bytes[i]);
    }
    return {nul, end > kMaxQuotedBytes};
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void AppendDecimal(std::string& out, double value, int decimals)
{
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Fixed digits of a large value would run to hundreds of characters.
    const bool large = std::fabs(value) >= 1e15;
    std::array<char, 64> text{};
    const auto [end, error] = large
        ? std::to_chars(text.data(), text.data() + text.size(), value)
        : std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        out += "?";
        return;
    }
    std::string_view digits(text.data(), static_cast<std::size_t>(end - text.data()));
    if (!large && digits.find('.') != std::string_view::npos) {
        while (digits.back() == '0')
            digits.remove_suffix(1);
        if (digits.back() == '.')
            digits.remove_suffix(1);
    }
    if (digits == "-0")
        digits = "0";
    out += digits;
}

void AppendExposure(std::string& out, double seconds)
{
    // ExifTool's bound: a quarter second with a margin for its rounding.
    if (seconds > 0 && seconds < 0.25001) {
        out += "1/";
        AppendDecimal(out, 1 / seconds, 0);
    } else {
        AppendDecimal(out, seconds, 1);
    }
    out += " s";
}

void AppendFNumber(std::string& out, double number)
{
    out += "f/";
    AppendDecimal(out, number, 1);
}

void AppendExposureBias(std::string& out, double ev)
{
    const std::size_t start = out.size();
    AppendDecimal(out, ev, 1);
    if (out.compare(start, std::string::npos, "0") != 0 && out[start] != '-')
        out.insert(start, 1, '+');
    out += " EV";
}

void AppendDegrees(std::string& out, double degrees, double minutes, double seconds, char reference)
{
    AppendDecimal(out, degrees, 6);
    out += "° ";
    AppendDecimal(out, minutes, 4);
    out += "' ";
    AppendDecimal(out, seconds, 2);
    out += '"';
    if (reference != 0) {
        out += ' ';
        out += reference;
    }
}

void AppendTimeOfDay(std::string& out, double hours, double minutes, double seconds)
{
    for (const double part : {hours, minutes}) {
        if (part >= 0 && part < 10)
            out += '0';
        AppendDecimal(out, part, 0);
        out += ':';
    }
    if (seconds >= 0 && seconds < 10)
        out += '0';
    AppendDecimal(out, seconds, 3);
}

bool AppendIsoDate(std::string& out, std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.find_first_not_of(" :0") == std::string_view::npos) {
        out += "unknown";
        return true;
    }
    // Where each digit stands in "YYYY:MM:DD HH:MM:SS"; the rest are separators.
    constexpr std::string_view kPattern = "dddd:dd:dd dd:dd:dd";
    if (text.size() != kPattern.size() && text.size() != 10)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = kPattern[i] == 'd';
        const bool separator =
            kPattern[i] == ':' ? (text[i] == ':' || (i < 10 && text[i] == '-')) : (text[i] == ' ' || text[i] == 'T');
        if (digit ? !IsDigit(text[i]) : !separator)
            return false;
    }
    out.append(text.substr(0, 4)).append("-").append(text.substr(5, 2)).append("-").append(text.substr(8, 2));
    if (text.size() > 10)
        out.append("T")
            .append(text.substr(11, 2))
            .append(":")
            .append(text.substr(14, 2))
            .append(":")
            .append(text.substr(17, 2));
    return true;
}

bool AppendCharacterVersion(std::string& out, std::span<const std::uint64_t> bytes)
{
    if (bytes.size() != 4)
        return false;
    for (const std::uint64_t byte : bytes)
        if (byte < 0x20 || byte > 0x7E)
            return false;
    for (const std::uint64_t byte : bytes)
        out += static_cast<char>(byte);
    return true;
}

void AppendDottedVersion(std::string& out, std::span<const std::uint64_t> numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            out += '.';
        AppendDecimal(out, static_cast<double>(numbers[i]), 0);
    }
}

void AppendFlash(std::string& out, std::uint64_t value)
{
    if (value > 0x7F) {
        out += "unknown";
        return;
    }
    if (value & 0x20) {
        out += "no flash function";
        return;
    }
    out += value & 0x01 ? "fired" : "not fired";
    constexpr std::array<std::string_view, 4> kModes = {"", ", compulsory", ", suppressed", ", auto"};
    out += kModes[value >> 3 & 3];
    constexpr std::array<std::string_view, 4> kReturns = {"", ", return unknown", ", return light not detected",
                                                          ", return light detected"};
    out += kReturns[value >> 1 & 3];
    if (value & 0x40)
        out += ", red-eye reduction";
}

void AppendSubfileKind(std::string& out, std::uint64_t value)
{
    constexpr BitName kBits[] = {
        {1, "reduced-resolution image"}, {2, "page"},           {4, "transparency mask"}, {8, "depth map"},
        {16, "enhanced image"},          {64, "semantic mask"},
    };
    if (value == 0) {
        out += "full-resolution image";
        return;
    }
    bool first = true;
    std::uint64_t known = 0;
    for (const BitName& bit : kBits) {
        known |= bit.bit;
        if (!(value & bit.bit))
            continue;
        if (!first)
            out += ", ";
        first = false;
        out += bit.name;
    }
    if (value & ~known)
        out += first ? "unknown" : ", unknown";
}

bool AppendCharacterCoded(std::string& out, std::span<const std::uint64_t> bytes, ByteOrder order, bool complete)
{
    if (bytes.size() < 8)
        return false;
    std::array<char, 8> code{};
    for (std::size_t i = 0; i < code.size(); ++i)
        code[i] = static_cast<char>(bytes[i]);
    const std::string_view name(code.data(), code.size());
    const std::span<const std::uint64_t> text = bytes.subspan(8);
    TextEnd end{};
    std::size_t textStart = 0;
    if (name == std::string_view("ASCII\0\0\0", 8)) {
        out += "ASCII: ";
        textStart = out.size();
        end = AppendBytesText(out, text);
    } else if (name == std::string_view("UNICODE\0", 8)) {
        out += "Unicode: ";
        textStart = out.size();
        end = AppendUtf16(out, text, order);
    } else if (name == std::string_view("JIS\0\0\0\0\0", 8)) {
        out += "JIS: ";
        AppendDecimal(out, static_cast<double>(text.size()), 0);
        out += text.size() == 1 ? " byte" : " bytes";
        if (!complete)
            out += kEllipsis;
        return true;
    } else if (name == std::string_view("\0\0\0\0\0\0\0\0", 8)) {
        out += "undefined: ";
        textStart = out.size();
        end = AppendBytesText(out, text);
    } else {
        out += "unknown character code";
        return true;
    }
    // Bytes left unread may go on with the text, unless a NUL ended it.
    const bool more = end.cut || (!complete && !end.nul);
    if (!more && out.size() == textStart) {
        out.resize(out.size() - 2); // no text: the code alone
        return true;
    }
    if (more)
        out += kEllipsis;
    return true;
}

} // namespace tagskop::anatomy
