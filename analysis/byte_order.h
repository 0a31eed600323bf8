#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace tagskop {

// The order of the bytes in a file's numbers: "II" (least significant first)
// or "MM" (most significant first).
enum class ByteOrder { Little, Big };

// The 16-bit number at bytes[at], in either byte order.
inline std::uint16_t Load16(std::span<const std::uint8_t> bytes, std::size_t at, ByteOrder order)
{
    if (at > bytes.size() || bytes.size() - at < 2)
        throw std::out_of_range("16-bit read outside its buffer");
    const unsigned first = bytes[at], second = bytes[at + 1];
    return static_cast<std::uint16_t>(order == ByteOrder::Big ? (first << 8 | second) : (second << 8 | first));
}

// The 32-bit number at bytes[at], in either byte order.
inline std::uint32_t Load32(std::span<const std::uint8_t> bytes, std::size_t at, ByteOrder order)
{
    if (at > bytes.size() || bytes.size() - at < 4)
        throw std::out_of_range("32-bit read outside its buffer");
    const bool big = order == ByteOrder::Big;
    const std::uint32_t high = Load16(bytes, at + (big ? 0 : 2), order);
    const std::uint32_t low = Load16(bytes, at + (big ? 2 : 0), order);
    return high << 16 | low;
}

// The 64-bit number at bytes[at], in either byte order.
inline std::uint64_t Load64(std::span<const std::uint8_t> bytes, std::size_t at, ByteOrder order)
{
    if (at > bytes.size() || bytes.size() - at < 8)
        throw std::out_of_range("64-bit read outside its buffer");
    const bool big = order == ByteOrder::Big;
    const std::uint64_t high = Load32(bytes, at + (big ? 0 : 4), order);
    const std::uint64_t low = Load32(bytes, at + (big ? 4 : 0), order);
    return high << 32 | low;
}

// The unsigned number that fills bytes, 1, 2, 4 or 8 of them, in either byte
// order.
inline std::uint64_t LoadUnsigned(std::span<const std::uint8_t> bytes, ByteOrder order)
{
    switch (bytes.size()) {
    case 1:
        return bytes[0];
    case 2:
        return Load16(bytes, 0, order);
    case 4:
        return Load32(bytes, 0, order);
    case 8:
        return Load64(bytes, 0, order);
    default:
        throw std::out_of_range("no unsigned number of that size");
    }
}

} // namespace tagskop
