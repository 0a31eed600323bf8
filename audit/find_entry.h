#pragma once

#include "anatomy/structure.h"

#include <cstdint>

namespace tagskop::audit {

// The IFD's first entry of that tag; nullptr where it has none.
inline const anatomy::Entry* FindEntry(const anatomy::Ifd& ifd, std::uint16_t tag)
{
    for (const anatomy::Entry& entry : ifd.entries)
        if (entry.tag == tag)
            return &entry;
    return nullptr;
}

} // namespace tagskop::audit
