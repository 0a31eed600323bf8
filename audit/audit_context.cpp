#include "audit/audit_context.h"

#include "anatomy/tag_names.h"
#include "anatomy/type_names.h"

namespace tagskop::audit {

std::string Sentence(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string Plural(std::uint64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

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
