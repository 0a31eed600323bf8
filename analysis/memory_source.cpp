#include "analysis/memory_source.h"

#include <algorithm>

namespace tagskop {

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    if (offset >= bytes_.size())
        return 0;
    const auto available = bytes_.subspan(static_cast<std::size_t>(offset));
    const std::size_t n = std::min(available.size(), buffer.size());
    std::copy_n(available.begin(), n, buffer.begin());
    return n;
}

} // namespace tagskop
