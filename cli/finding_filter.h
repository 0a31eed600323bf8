#pragma once

#include "audit/finding.h"

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace tagskop {

// Which findings --check writes: those at least as severe as the least
// severity asked for (--severity), and not of an id set aside (--ignore).
// Findings left out are not counted either.
struct FindingFilter {
    audit::Severity least = audit::Severity::Note;
    std::bitset<audit::kFindingKinds.size()> ignored;

    bool Allows(const audit::Finding& finding) const
    {
        return audit::SeverityOf(finding) <= least && !ignored.test(static_cast<std::size_t>(finding.id));
    }
};

// The severity named error, warning or note.
std::optional<audit::Severity> SeverityNamed(std::string_view name);

// Sets aside the ids of list (ID[,ID...]) in filter; the problem for a usage
// error (an unknown id, an empty one), or empty.
std::string IgnoreIds(std::string_view list, FindingFilter& filter);

} // namespace tagskop
