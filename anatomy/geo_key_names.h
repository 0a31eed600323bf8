#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tagskop::anatomy {

// A GeoKey's names: GeoTIFF 1.1's, and 1.0's where 1.1 renamed the key.
struct GeoKeyName {
    std::uint16_t id;
    std::string_view name;
    std::string_view name10; // empty where it is name
};

// The names of a key; nullptr for a key GeoTIFF does not define.
const GeoKeyName* GeoKeyNameOf(std::uint16_t id);

// What a key's SHORT value means where GeoTIFF names it: a model type, a
// raster type, an angular or linear unit, a coordinate transformation;
// "undefined" (0) and "user-defined" (32767) of every coded key; "EPSG:N"
// for a key whose codes are EPSG's, which the standard does not name. Empty
// for a key of no coded values or a value without a name.
std::string GeoKeyMeaning(std::uint16_t id, std::uint16_t value);

} // namespace tagskop::anatomy
