#include "anatomy/type_names.h"

#include "analysis/field_types.h"

#include <array>

namespace tagskop::anatomy {

std::optional<std::string_view> TypeName(std::uint16_t type)
{
    constexpr std::array<std::string_view, 19> kNames{
        "",          "BYTE",  "ASCII",  "SHORT", "LONG", "RATIONAL", "SBYTE", "UNDEFINED", "SSHORT", "SLONG",
        "SRATIONAL", "FLOAT", "DOUBLE", "IFD",   "",     "",         "LONG8", "SLONG8",    "IFD8"};
    if (type >= kNames.size() || kNames[type].empty())
        return std::nullopt;
    return kNames[type];
}

std::optional<std::size_t> TypeSize(std::uint16_t type)
{
    const std::size_t size = StoredValueSize(type);
    if (size == 0)
        return std::nullopt;
    return size;
}

} // namespace tagskop::anatomy
