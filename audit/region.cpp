#include "audit/region.h"

namespace tagskop::audit {

static_assert(
    [] {
        for (std::size_t i = 0; i < kRegionKinds.size(); ++i)
            if (static_cast<std::size_t>(kRegionKinds[i].kind) != i)
                return false;
        return true;
    }(),
    "kRegionKinds follows the order of RegionKind");

} // namespace tagskop::audit
