#pragma once

#include "anatomy/entry_values.h"

#include <cstdint>
#include <string>

namespace tagskop {

// The values most tree views show of one entry: 24, as many as a row of a
// terminal holds, and every byte of a text up to the JSON's cap.
inline constexpr std::uint64_t kShownValues = 24;
// Values of one entry that the JSON holds, and bytes of a text in either form.
inline constexpr std::uint64_t kJsonValues = 65536;

// How many values of entry the view reads: shown of most types, a text up to
// kJsonValues bytes.
std::uint64_t ValuesToRead(const anatomy::Entry& entry, std::uint64_t shown);

// The pieces of an ASCII value: its NUL-separated texts, the NUL that ends
// the last one not counted as the start of another.
template <typename Take> void ForEachText(const std::string& bytes, Take take)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) {
            take(std::string_view(bytes).substr(start));
            return;
        }
        take(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
    }
}

} // namespace tagskop
