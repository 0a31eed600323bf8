/*
 * Converts Windows-1252 bytes from 0x80 up to UTF-8: bytes 0x80 to 0x9F go through a 32-entry
 * table, and the higher bytes are their own code points.
 */
#include "analysis/cp1252.h"

#include <array>

namespace tagskop {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest equal their byte.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char* PutCp1252High(char* out, std::uint8_t byte)
{
    // Example: byte 0xE9 skips the table and gives code 0xE9, below 0x800, so the output is 0xC3
    // 0xA9.
    const char32_t code = byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | code >> 6);
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return out + 2;
    }
    // Only table entries reach this point, and all of them lie below 0x10000, so three bytes are
    // enough.
    out[0] = static_cast<char>(0xE0 | code >> 12);
    out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return out + 3;
}

} // namespace tagskop
