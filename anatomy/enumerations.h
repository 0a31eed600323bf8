#pragma once

#include "anatomy/structure.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tagskop::anatomy {

// One value that a standard defines for an enumerated tag, and its name.
struct EnumValue {
    std::uint32_t value;
    std::string_view name;
};

// The values that TIFF 6.0, its supplements and the registered extensions,
// TIFF/EP, EXIF, GPS and DNG define for tag in an IFD of kind, sorted by
// value; empty where the tag is no enumeration. For an ASCII tag (the GPS
// references) a value is the code of its first character. Bit fields
// (Flash, NewSubfileType) are no enumeration. The one table of known values,
// for meanings and checks.
std::span<const EnumValue> EnumerationOf(std::uint16_t tag, IfdKind kind = IfdKind::Image);

// The name of value among the tag's values; empty where it is not defined.
std::string_view EnumName(std::span<const EnumValue> values, std::uint32_t value);

} // namespace tagskop::anatomy
