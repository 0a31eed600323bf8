#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tagskop {

// Copies n bytes from in to out. Most cells are a few letters, which two
// copies of a fixed size, overlapping where the text is shorter than both,
// move without a call; only a text beyond 16 bytes is handed to memcpy.
[[gnu::always_inline]] inline void CopyShort(char* out, const char* in, std::size_t n)
{
    const auto copy = [&](auto word) {
        std::memcpy(&word, in, sizeof word);
        std::memcpy(out, &word, sizeof word);
        std::memcpy(&word, in + n - sizeof word, sizeof word);
        std::memcpy(out + n - sizeof word, &word, sizeof word);
    };
    if (n > 16)
        std::memcpy(out, in, n);
    else if (n >= 8)
        copy(std::uint64_t{});
    else if (n >= 4)
        copy(std::uint32_t{});
    else if (n >= 2)
        copy(std::uint16_t{});
    else if (n == 1)
        out[0] = in[0];
}

} // namespace tagskop
