#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tagskop::anatomy {

// The name of a field type as TIFF 6.0 and BigTIFF write it ("SHORT",
// "LONG8"); nullopt for an unknown type.
std::optional<std::string_view> TypeName(std::uint16_t type);

// The bytes of one value of a type; nullopt for a type without a known size.
std::optional<std::size_t> TypeSize(std::uint16_t type);

} // namespace tagskop::anatomy
