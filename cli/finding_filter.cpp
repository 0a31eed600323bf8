#include "cli/finding_filter.h"

#include "cli/escape_text.h"

namespace tagskop {

std::optional<audit::Severity> SeverityNamed(std::string_view name)
{
    for (const audit::Severity severity : {audit::Severity::Error, audit::Severity::Warning, audit::Severity::Note}) {
        if (audit::SeverityName(severity) == name)
            return severity;
    }
    return std::nullopt;
}

std::string IgnoreIds(std::string_view list, FindingFilter& filter)
{
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view id = list.substr(0, comma);
        bool known = false;
        for (const audit::FindingKind& kind : audit::kFindingKinds) {
            if (kind.name == id) {
                filter.ignored.set(static_cast<std::size_t>(kind.id));
                known = true;
            }
        }
        if (!known)
            return "unknown finding id '" + EscapeText(id) + "'";
        if (comma == std::string_view::npos)
            return {};
        list.remove_prefix(comma + 1);
    }
}

} // namespace tagskop
