#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace tagskop {

// The 16-bit number at bytes[at], in either byte order.
inline std::uint16_t Load16(std::span<const std::uint8_t> bytes, std::size_t at, bool bigEndian)
{
    if (at > bytes.size() || bytes.size() - at < 2)
        throw std::out_of_range("16-bit read outside its buffer");
    const unsigned first = bytes[at], second = bytes[at + 1];
    return static_cast<std::uint16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
}

// The 32-bit number at bytes[at], in either byte order.
inline std::uint32_t Load32(std::span<const std::uint8_t> bytes, std::size_t at, bool bigEndian)
{
    if (at > bytes.size() || bytes.size() - at < 4)
        throw std::out_of_range("32-bit read outside its buffer");
    const std::uint32_t high = Load16(bytes, at + (bigEndian ? 0 : 2), bigEndian);
    const std::uint32_t low = Load16(bytes, at + (bigEndian ? 2 : 0), bigEndian);
    return high << 16 | low;
}

} // namespace tagskop
