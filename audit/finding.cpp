#include "audit/finding.h"

namespace tagskop::audit {

static_assert(
    [] {
        for (std::size_t i = 0; i < kFindingKinds.size(); ++i)
            if (static_cast<std::size_t>(kFindingKinds[i].id) != i)
                return false;
        return true;
    }(),
    "kFindingKinds follows the order of FindingId");

std::string_view SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        return "note";
    }
    return "note";
}

} // namespace tagskop::audit
