#pragma once

#include "anatomy/structure.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagskop {

// The tag that --tag=NAME|NUMBER asks for: a number is that tag in every
// IFD; a name is the tag of that name in each kind of IFD (GPSLatitude in a
// GPS IFD, Compression in an image IFD), its letters in any case.
class TagChoice {
public:
    // A decimal number or 0x and hexadecimal digits up to 65535, or the name
    // of a tag of any kind of IFD; nullopt for another text.
    static std::optional<TagChoice> Parse(std::string_view text);

    bool Matches(std::uint16_t tag, anatomy::IfdKind kind) const
    {
        const std::optional<std::uint16_t>& wanted = numbers_[static_cast<std::size_t>(kind)];
        return wanted && *wanted == tag;
    }

private:
    // By IfdKind: Image, Exif, Gps, Interop.
    std::array<std::optional<std::uint16_t>, 4> numbers_{};
};

// What of the tree is printed and how.
struct TreeSettings {
    std::uint64_t shownValues = 0;  // values read of an entry (a text: up to kTextBytes)
    bool hex = false;               // offsets and positions in hexadecimal too, in the TSV
    std::optional<std::string> ifd; // the path of the one IFD printed, with its links
    std::optional<TagChoice> tag;   // the one tag printed, in every IFD that has it; no links
};

} // namespace tagskop
