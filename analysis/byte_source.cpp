/*
 * Fills the unread end of a buffer with zeros after one positioned read, so callers always get a
 * full buffer.
 */
#include "analysis/byte_source.h"

#include <algorithm>

namespace tagskop {

std::size_t ReadZeroFilled(ByteSource& source, std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    // The minimum holds even if a source reports more bytes than the buffer has room for.
    const std::size_t delivered = std::min(source.ReadAt(offset, buffer), buffer.size());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(delivered), buffer.end(), std::uint8_t{0});
    return delivered;
}

} // namespace tagskop
