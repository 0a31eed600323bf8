#pragma once

#include <cstdint>
#include <string>

namespace tagskop {

// Appends the Windows-1252 character of a byte from 0x80 up to a UTF-8 text.
void AppendCp1252High(std::string& utf8, std::uint8_t byte);

// Appends the Windows-1252 character of byte to a UTF-8 text. The five bytes
// that code page leaves undefined map to the C1 code points of the same value.
inline void AppendCp1252(std::string& utf8, std::uint8_t byte)
{
    if (byte < 0x80)
        utf8 += static_cast<char>(byte);
    else
        AppendCp1252High(utf8, byte);
}

} // namespace tagskop
