#pragma once

#include <cstdint>
#include <optional>

namespace tagskop::audit {

// How many values a tag of TIFF 6.0 or its supplements takes.
enum class CountRule : std::uint8_t {
    Any,             // at least one
    Exactly,         // the rule's count
    SamplesPerPixel, // one per sample (SamplesPerPixel, 1 where absent)
};

// The types and counts a tag allows. types: a bit per field type (1 << type).
// Where LONG is allowed, a BigTIFF file may use LONG8, and IFD8 where IFD is.
struct TagRule {
    std::uint16_t tag;
    std::uint32_t types;
    CountRule count;
    std::uint32_t exactly = 0;
};

// The rule of tag, none for a tag that TIFF 6.0 and its supplements do not
// define or that takes any type.
std::optional<TagRule> RuleOf(std::uint16_t tag);

// Whether the rule allows type in a classic or BigTIFF file.
bool AllowsType(const TagRule& rule, std::uint16_t type, bool bigTiff);

} // namespace tagskop::audit
