#include "audit/audit_context.h"

#include "anatomy/tag_names.h"
#include "anatomy/type_names.h"

namespace tagskop::audit {

std::string TagLabel(std::uint16_t tag, anatomy::IfdKind kind)
{
    const std::optional<std::string_view> name = anatomy::TagName(tag, kind);
    if (!name)
        return "tag " + std::to_string(tag);
    return std::string(*name) + " (" + std::to_string(tag) + ")";
}

std::string TypeLabel(std::uint16_t type)
{
    const std::optional<std::string_view> name = anatomy::TypeName(type);
    if (!name)
        return "type " + std::to_string(type);
    return std::string(*name) + " (" + std::to_string(type) + ")";
}

} // namespace tagskop::audit
