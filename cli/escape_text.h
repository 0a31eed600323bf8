#pragma once

#include <string>
#include <string_view>

namespace tagskop {

// One cell or fact on one line of valid UTF-8: backslash, TAB, LF and CR as
// \\ \t \n \r; other control characters (C0, DEL, C1) and bytes that are not
// UTF-8 as \xHH.
std::string EscapeText(std::string_view text);
void AppendEscaped(std::string& out, std::string_view text);

} // namespace tagskop
