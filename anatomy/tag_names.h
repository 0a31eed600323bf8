#pragma once

#include "anatomy/structure.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tagskop::anatomy {

// The name of a tag as its standard writes it: TIFF 6.0 and its supplements,
// EXIF, DNG and GeoTIFF in image and EXIF IFDs, and the tags of the GPS and
// the Interoperability IFDs, which number theirs on their own. nullopt for a
// tag without a name there.
std::optional<std::string_view> TagName(std::uint16_t tag, IfdKind kind = IfdKind::Image);

// The number of the tag of that name in an IFD of kind, its letters in any
// case; nullopt where no tag there has it.
std::optional<std::uint16_t> TagNumber(std::string_view name, IfdKind kind = IfdKind::Image);

} // namespace tagskop::anatomy
