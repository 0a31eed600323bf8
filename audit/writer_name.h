#pragma once

#include "analysis/byte_source.h"
#include "anatomy/structure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tagskop::audit {

// The bytes of a Software text kept, which no real writer's name reaches.
inline constexpr std::size_t kWriterNameBytes = 256;

// What wrote the file, as the Software entry of its first IFD says: the
// ASCII text up to its first NUL, at most kWriterNameBytes of it, read
// within a budget of its own; none where ifd0's entries hold no such entry,
// or the first of them is of another type.
std::optional<std::string> WriterName(ByteSource& file, const anatomy::StructureHeader& header, std::uint64_t fileSize,
                                      const anatomy::Ifd& ifd0);

} // namespace tagskop::audit
