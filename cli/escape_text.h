#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tagskop {

// One cell or fact on one line of valid UTF-8: backslash, TAB, LF and CR as
// \\ \t \n \r; other control characters (C0, DEL, C1) and bytes that are not
// UTF-8 as \xHH.
std::string EscapeText(std::string_view text);
void AppendEscaped(std::string& out, std::string_view text);

// The most bytes one byte of text can become (\xHH).
inline constexpr std::size_t kMaxEscapedPerByte = 4;

// Writes the escaped text at out, which has room for kMaxEscapedPerByte
// bytes per byte of text, and returns the end of what it wrote.
char* EscapeInto(char* out, std::string_view text);

} // namespace tagskop
