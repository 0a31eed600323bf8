#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <utility>

namespace tagskop {

// The order of the bytes in a file's numbers: "II" (least significant first)
// or "MM" (most significant first).
enum class ByteOrder { Little, Big };

// The number whose bytes stand at bytes[0] to bytes[size - 1], the most
// significant first if mostFirst. One expression, which the compiler makes one
// load (and a swap).
template <typename Number, bool mostFirst, std::size_t... index>
inline Number Assemble(const std::uint8_t* bytes, std::index_sequence<index...>)
{
    constexpr std::size_t last = sizeof...(index) - 1;
    return static_cast<Number>(((Number{bytes[index]} << 8 * (mostFirst ? last - index : index)) | ...));
}

// The unsigned number of sizeof(Number) bytes at bytes[at], in either byte
// order; what names the read if it falls outside the buffer.
template <typename Number>
inline Number LoadNumber(std::span<const std::uint8_t> bytes, std::size_t at, ByteOrder order, const char* what)
{
    constexpr std::size_t size = sizeof(Number);
    if (at > bytes.size() || bytes.size() - at < size)
        throw std::out_of_range(what);
    const std::uint8_t* first = bytes.data() + at;
    if (order == ByteOrder::Big)
        return Assemble<Number, true>(first, std::make_index_sequence<size>{});
    return Assemble<Number, false>(first, std::make_index_sequence<size>{});
}

// The 16-bit number at bytes[at], in either byte order.
inline std::uint16_t Load16(std::span<const std::uint8_t> bytes, std::size_t at, ByteOrder order)
{
    return LoadNumber<std::uint16_t>(bytes, at, order, "16-bit read outside its buffer");
}

// The 32-bit number at bytes[at], in either byte order.
inline std::uint32_t Load32(std::span<const std::uint8_t> bytes, std::size_t at, ByteOrder order)
{
    return LoadNumber<std::uint32_t>(bytes, at, order, "32-bit read outside its buffer");
}

// The 64-bit number at bytes[at], in either byte order.
inline std::uint64_t Load64(std::span<const std::uint8_t> bytes, std::size_t at, ByteOrder order)
{
    return LoadNumber<std::uint64_t>(bytes, at, order, "64-bit read outside its buffer");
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
