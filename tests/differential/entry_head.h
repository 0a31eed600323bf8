#pragma once

#include <cstdint>
#include <string>

namespace tagskop::differential {

// What an entry line begins with in tiffdump's listing and in the tree view:
// the numbers that place an entry, compared before its values.
struct EntryHead {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint64_t count = 0;

    bool operator==(const EntryHead&) const = default;
};

// "TAG/TYPE/COUNT", as a fault names a head.
inline std::string HeadText(const EntryHead& head)
{
    return std::to_string(head.tag) + "/" + std::to_string(head.type) + "/" + std::to_string(head.count);
}

} // namespace tagskop::differential
