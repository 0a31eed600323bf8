#include "anatomy/type_names.h"

namespace tagskop::anatomy {

std::optional<std::string_view> TypeName(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    if (!row)
        return std::nullopt;
    return row->name;
}

std::optional<std::size_t> TypeSize(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    if (!row)
        return std::nullopt;
    return row->size;
}

bool IsUnsignedNumberType(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    return row && row->typeClass == TypeClass::Unsigned;
}

bool IsOffsetType(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    return row && row->offset;
}

} // namespace tagskop::anatomy
