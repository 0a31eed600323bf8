#pragma once

#include <cstddef>
#include <cstdint>

namespace tagskop {

// The most bytes that one Windows-1252 character takes in UTF-8.
inline constexpr std::size_t kMaxCp1252Utf8 = 3;

// Writes the Windows-1252 character of a byte from 0x80 up as UTF-8 at out
// and returns the end of what it wrote.
char* PutCp1252High(char* out, std::uint8_t byte);

// Writes the Windows-1252 character of byte as UTF-8 at out, which has room
// for kMaxCp1252Utf8 bytes, and returns the end. The five bytes that code
// page leaves undefined map to the C1 code points of the same value.
inline char* PutCp1252(char* out, std::uint8_t byte)
{
    if (byte >= 0x80)
        return PutCp1252High(out, byte);
    *out = static_cast<char>(byte);
    return out + 1;
}

} // namespace tagskop
