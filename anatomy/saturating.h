#pragma once

#include <cstdint>
#include <limits>

namespace tagskop::anatomy {

// Sums and products of sizes and offsets read from a file, held at the
// largest 64-bit number where they would overflow: a region so large lies
// past the end of any file, which is all that its end must tell.
inline constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > kMaxU64 - b ? kMaxU64 : a + b;
}

constexpr std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > kMaxU64 / b ? kMaxU64 : a * b;
}

} // namespace tagskop::anatomy
