#include "cli/tree_values.h"

#include "analysis/field_types.h"

namespace tagskop {

std::uint64_t ValuesToRead(const anatomy::Entry& entry, std::uint64_t shown)
{
    return entry.type == kAscii ? kJsonValues : shown;
}

} // namespace tagskop
