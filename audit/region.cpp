#include "audit/region.h"

namespace tagskop::audit {

std::string_view KindName(RegionKind kind)
{
    switch (kind) {
    case RegionKind::Header:
        return "header";
    case RegionKind::Ifd:
        return "ifd";
    case RegionKind::Values:
        return "values";
    case RegionKind::Strips:
        return "strips";
    case RegionKind::Tiles:
        return "tiles";
    case RegionKind::Jpeg:
        return "jpeg";
    case RegionKind::Free:
        return "free";
    case RegionKind::Unreferenced:
        return "unreferenced";
    }
    return "unreferenced";
}

} // namespace tagskop::audit
