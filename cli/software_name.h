#pragma once

#include "analysis/byte_source.h"
#include "anatomy/structure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tagskop {

// The bytes of a Software text kept, which no real writer's name reaches.
inline constexpr std::size_t kSoftwareNameBytes = 256;

// What wrote the file, as its first IFD's Software entry says: the ASCII
// text up to its first NUL, at most kSoftwareNameBytes of it; none where the
// first IFD has no such entry, holds it in another type, or lies outside
// the file. Reads the first IFD's entries up to that entry, no more.
std::optional<std::string> SoftwareName(ByteSource& file, std::uint64_t fileSize,
                                        const anatomy::StructureHeader& header);

} // namespace tagskop
