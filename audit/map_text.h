#pragma once

#include "audit/byte_map.h"

#include <cstdint>
#include <string>

namespace tagskop::audit {

// The columns of a map row, for its heading.
inline constexpr std::string_view kMapColumns = "start\tend\tsize\tkind\towner\ttag\tblocks\tflags";

// Two numbers joined by "-": a byte range or blocks, "first-last".
std::string Range(std::uint64_t start, std::uint64_t end);

// A region as one row of the map, its columns joined by TAB: start, end
// (exclusive), size, kind, owner (IFD path), tag, blocks ("first-last"),
// flags (joined by ","); a column that does not apply is empty.
std::string MapRow(const ByteMap& map, const Region& region);

// The region's flags joined by ",", in the order of kFlagNames.
std::string FlagsText(std::uint8_t flags);

// part as a share of whole, as a percentage with one decimal ("12.5%",
// "0.0%" for an empty whole), whatever the locale.
std::string ShareText(std::uint64_t part, std::uint64_t whole);

// The closing line of a file's map: "size N", "referenced N (S)",
// "unreferenced N (S)", "past-end N" and, where the map is not complete,
// "unmapped N (S)", joined by TAB.
std::string CoverageText(const ByteMap& map);

} // namespace tagskop::audit
