#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tagskop {

// One cell or fact on one line of valid UTF-8: backslash, TAB, LF and CR as
// \\ \t \n \r; other C0 controls, DEL and bytes that are not UTF-8 as \xHH;
// C1 controls (U+0080 to U+009F) as \u00HH. Each form stands for one thing
// only, so the text comes back byte for byte.
std::string EscapeText(std::string_view text);
void AppendEscaped(std::string& out, std::string_view text);

// The most bytes one byte of text can become (\xHH; \u00HH takes two).
inline constexpr std::size_t kMaxEscapedPerByte = 4;

// Writes the escaped text at out, which has room for kMaxEscapedPerByte
// bytes per byte of text, and returns the end of what it wrote.
char* EscapeInto(char* out, std::string_view text);

// The inside of a JSON string (RFC 8259) for text, in UTF-8: quotation mark
// and backslash as \" \\; LF, TAB, CR, BS, FF as \n \t \r \b \f; other
// control characters (C0, DEL, C1) as \u00XX; each byte that is not UTF-8 as
// U+FFFD.
void AppendJsonEscaped(std::string& out, std::string_view text);
// The same inside its quotation marks: a whole JSON string.
void AppendJsonString(std::string& out, std::string_view text);

// The most bytes one byte of text can become in JSON (\u00XX).
inline constexpr std::size_t kMaxJsonEscapedPerByte = 6;

// Writes the JSON-escaped text at out, which has room for
// kMaxJsonEscapedPerByte bytes per byte of text, and returns the end.
char* JsonEscapeInto(char* out, std::string_view text);

// Every byte of bytes as two lower-case hexadecimal digits, which undo what
// JSON's U+FFFD replaced.
void AppendHexBytes(std::string& out, std::string_view bytes);

// Whether text is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view text);

} // namespace tagskop
