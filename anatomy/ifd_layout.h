#pragma once

#include "anatomy/structure.h"

#include <cstddef>

namespace tagskop::anatomy {

// The sizes of an IFD's fields in either format.
struct IfdLayout {
    std::size_t countSize;  // the entry count before the entries
    std::size_t entrySize;  // one entry: tag, type, count, value field
    std::size_t fieldSize;  // an entry's count and its value field, each
    std::size_t fieldStart; // where the value field begins in an entry
    std::size_t nextSize;   // the next IFD's offset after the entries
};

constexpr IfdLayout LayoutOf(TiffFormat format)
{
    if (format == TiffFormat::Big)
        return {8, 20, 8, 12, 8};
    return {2, 12, 4, 8, 4};
}

} // namespace tagskop::anatomy
