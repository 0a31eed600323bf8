#pragma once

#include "analysis/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tagskop::anatomy {

// The forms in which people read values, each appended to out. Numbers are
// written without regional settings, rounded and without trailing zeros.

// Bytes of a text that a meaning quotes (a UserComment), and of the names of
// an enumeration's values, at most before "…": a meaning stays short,
// whatever the file holds, beside the values it is made of.
inline constexpr std::size_t kMaxQuotedBytes = 128;

// value rounded to at most decimals places, trailing zeros and point left
// out; from 10^15 on, the shortest text that reads back to it ("1e+300").
void AppendDecimal(std::string& out, double value, int decimals);

// An exposure time in seconds: "1/250 s" up to a quarter second, then to
// tenths ("0.3 s", "2 s", "30 s").
void AppendExposure(std::string& out, double seconds);
// "f/5.6", "f/8".
void AppendFNumber(std::string& out, double number);
// An exposure compensation: "+0.7 EV", "-1 EV", "0 EV".
void AppendExposureBias(std::string& out, double ev);

// An angle as degrees, minutes and seconds with its reference (a letter, or
// 0 for none): 48° 51' 29.6" N.
void AppendDegrees(std::string& out, double degrees, double minutes, double seconds, char reference);
// A time of day in hours, minutes and seconds: "14:05:09", "14:05:09.5".
void AppendTimeOfDay(std::string& out, double hours, double minutes, double seconds);

// An EXIF date "YYYY:MM:DD HH:MM:SS" (or "YYYY:MM:DD" alone) as ISO 8601,
// "2024-05-01T14:05:09"; one of blanks or zeros, which EXIF writes for an
// unknown date, as "unknown". False, and nothing appended, for another text.
bool AppendIsoDate(std::string& out, std::string_view text);

// A version of four characters, as EXIF writes "0232"; false for another
// count or a byte that is not printable ASCII.
bool AppendCharacterVersion(std::string& out, std::span<const std::uint64_t> bytes);
// A version of numbers, joined by points: "2.3.0.0".
void AppendDottedVersion(std::string& out, std::span<const std::uint64_t> numbers);

// EXIF's Flash as its bits: "fired, compulsory, return light detected".
void AppendFlash(std::string& out, std::uint64_t value);
// NewSubfileType as its bits: "reduced-resolution image, page".
void AppendSubfileKind(std::string& out, std::uint64_t value);

// A text that begins with an 8-byte character code (EXIF's UserComment, the
// GPS IFD's texts), one byte a value, in the file's byte order: "ASCII: text",
// "Unicode: text", "JIS: 12 bytes", "undefined: text", or the code alone
// for an empty text; a control character as U+FFFD, so that no form
// escapes a quoted character into several. complete: every byte was read,
// else "…" follows what was. False, and nothing appended, for fewer than 8
// bytes.
bool AppendCharacterCoded(std::string& out, std::span<const std::uint64_t> bytes, ByteOrder order, bool complete);

} // namespace tagskop::anatomy
