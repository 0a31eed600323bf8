#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tagskop {

// Positioned reads from an untrusted file. Every read names its offset, so no
// file position is shared between callers.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Reads up to buffer.size() bytes at offset; returns how many arrived
    // (0 at or past the end, and on a failed read).
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;
};

// Reads buffer.size() bytes at offset and fills what the source did not
// deliver with zeros, so no byte of an earlier read survives as data.
std::size_t ReadZeroFilled(ByteSource& source, std::uint64_t offset, std::span<std::uint8_t> buffer);

} // namespace tagskop
