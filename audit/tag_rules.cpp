#include "audit/tag_rules.h"

#include <algorithm>
#include <array>

namespace tagskop::audit {
namespace {

constexpr std::uint32_t Type(std::uint16_t type)
{
    return std::uint32_t{1} << type;
}

constexpr std::uint32_t kByte = Type(1), kAscii = Type(2), kShort = Type(3), kLong = Type(4), kRational = Type(5),
                        kUndefined = Type(7), kIfd = Type(13), kLong8 = Type(16), kIfd8 = Type(18);

constexpr TagRule One(std::uint16_t tag, std::uint32_t types)
{
    return {tag, types, CountRule::Exactly, 1};
}
constexpr TagRule Exactly(std::uint16_t tag, std::uint32_t types, std::uint32_t count)
{
    return {tag, types, CountRule::Exactly, count};
}
constexpr TagRule Any(std::uint16_t tag, std::uint32_t types)
{
    return {tag, types, CountRule::Any};
}
constexpr TagRule PerSample(std::uint16_t tag, std::uint32_t types)
{
    return {tag, types, CountRule::SamplesPerPixel};
}

// The tags of TIFF 6.0 (baseline and extensions) and of the supplements
// that define tiles' and SubIFDs' companions, with the types and counts
// they allow, sorted by tag. SMinSampleValue and SMaxSampleValue take any
// type and are left out.
constexpr std::array kRules{
    One(254, kLong),
    One(255, kShort),
    One(256, kShort | kLong),
    One(257, kShort | kLong),
    PerSample(258, kShort),
    One(259, kShort),
    One(262, kShort),
    One(263, kShort),
    One(264, kShort),
    One(265, kShort),
    One(266, kShort),
    Any(269, kAscii),
    Any(270, kAscii),
    Any(271, kAscii),
    Any(272, kAscii),
    Any(273, kShort | kLong),
    One(274, kShort),
    One(277, kShort),
    One(278, kShort | kLong),
    Any(279, kShort | kLong),
    PerSample(280, kShort),
    PerSample(281, kShort),
    One(282, kRational),
    One(283, kRational),
    One(284, kShort),
    Any(285, kAscii),
    One(286, kRational),
    One(287, kRational),
    Any(288, kLong),
    Any(289, kLong),
    One(290, kShort),
    Any(291, kShort),
    One(292, kLong),
    One(293, kLong),
    One(296, kShort),
    Exactly(297, kShort, 2),
    Any(301, kShort),
    Any(305, kAscii),
    Exactly(306, kAscii, 20),
    Any(315, kAscii),
    Any(316, kAscii),
    One(317, kShort),
    Exactly(318, kRational, 2),
    Exactly(319, kRational, 6),
    Any(320, kShort),
    Exactly(321, kShort, 2),
    One(322, kShort | kLong),
    One(323, kShort | kLong),
    Any(324, kLong),
    Any(325, kShort | kLong),
    Any(330, kLong | kIfd),
    One(332, kShort),
    Any(333, kAscii),
    One(334, kShort),
    Any(336, kByte | kShort),
    Any(337, kAscii),
    Any(338, kShort),
    PerSample(339, kShort),
    Exactly(342, kShort, 6),
    Any(343, kByte),
    One(344, kLong),
    One(345, kLong),
    One(346, kShort),
    Any(347, kUndefined),
    One(351, kShort),
    One(512, kShort),
    One(513, kLong),
    One(514, kLong),
    One(515, kShort),
    PerSample(517, kShort),
    PerSample(518, kShort),
    PerSample(519, kLong),
    PerSample(520, kLong),
    PerSample(521, kLong),
    Exactly(529, kRational, 3),
    Exactly(530, kShort, 2),
    One(531, kShort),
    Exactly(532, kRational, 6),
    Any(33432, kAscii),
    One(34665, kLong | kIfd),
    One(34853, kLong | kIfd),
    One(40965, kLong | kIfd),
};

static_assert(std::is_sorted(kRules.begin(), kRules.end(),
                             [](const TagRule& a, const TagRule& b) { return a.tag < b.tag; }));

} // namespace

std::optional<TagRule> RuleOf(std::uint16_t tag)
{
    const auto found = std::lower_bound(kRules.begin(), kRules.end(), tag,
                                        [](const TagRule& rule, std::uint16_t wanted) { return rule.tag < wanted; });
    if (found == kRules.end() || found->tag != tag)
        return std::nullopt;
    return *found;
}

bool AllowsType(const TagRule& rule, std::uint16_t type, bool bigTiff)
{
    if (type >= 32)
        return false;
    std::uint32_t types = rule.types;
    if (bigTiff && (types & kLong))
        types |= kLong8;
    if (bigTiff && (types & kIfd))
        types |= kIfd8;
    return (types & Type(type)) != 0;
}

} // namespace tagskop::audit
