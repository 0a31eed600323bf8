#pragma once

#include <cstdint>
#include <string>

namespace tagskop {

// Appends the Windows-1252 character of byte to a UTF-8 text. The five bytes
// that code page leaves undefined map to the C1 code points of the same value.
void AppendCp1252(std::string& utf8, std::uint8_t byte);

} // namespace tagskop
