#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tagskop::audit {

// What a run of a file's bytes holds.
enum class RegionKind : std::uint8_t { Header, Ifd, Values, Strips, Tiles, Jpeg, Free, Unreferenced };

// One row per kind: its name in the map and its fill in the picture, in the
// order of RegionKind.
struct RegionKindFacts {
    RegionKind kind;
    std::string_view name;
    std::string_view colour;
};

inline constexpr std::array<RegionKindFacts, 8> kRegionKinds{{
    {RegionKind::Header, "header", "#1f4e9c"},
    {RegionKind::Ifd, "ifd", "#f28e2b"},
    {RegionKind::Values, "values", "#3a9a3a"},
    {RegionKind::Strips, "strips", "#5fb7d4"},
    {RegionKind::Tiles, "tiles", "#e8c547"},
    {RegionKind::Jpeg, "jpeg", "#9b59b6"},
    {RegionKind::Free, "free", "#8c6d46"},
    {RegionKind::Unreferenced, "unreferenced", "#c8c8c8"},
}};

constexpr const RegionKindFacts& FactsOf(RegionKind kind)
{
    return kRegionKinds[static_cast<std::size_t>(kind)];
}

// The kind as the map names it.
constexpr std::string_view KindName(RegionKind kind)
{
    return FactsOf(kind).name;
}

// The kind's fill in the picture.
constexpr std::string_view KindColour(RegionKind kind)
{
    return FactsOf(kind).colour;
}

// Whether a kind is image data or free space, given as numbered blocks.
constexpr bool IsBlockKind(RegionKind kind)
{
    return kind == RegionKind::Strips || kind == RegionKind::Tiles || kind == RegionKind::Free;
}

// Flags of a region, as bits.
enum RegionFlag : std::uint8_t {
    kShared = 1 << 0,  // the same range of the same kind is referenced more than once
    kOverlap = 1 << 1, // overlaps another range partly, or a range of another kind
    kPastEnd = 1 << 2, // lies beyond the end of the file
    kOdd = 1 << 3,     // an IFD or a value area at an odd offset
    kPad = 1 << 4,     // one unreferenced byte before a word-aligned region
};

// The flags in the map's order, with their names.
struct FlagName {
    RegionFlag flag;
    std::string_view name;
};
inline constexpr FlagName kFlagNames[] = {{kShared, "shared"},
                                          {kOverlap, "overlap"},
                                          {kPastEnd, "past-end"},
                                          {kOdd, "odd"},
                                          {kPad, "pad"}};

// An owner that is no IFD: the header and unreferenced bytes.
inline constexpr std::uint32_t kNoOwner = std::numeric_limits<std::uint32_t>::max();

// One structure's bytes as the file references them: the header, an IFD, one
// entry's value area, or a block of image data or free space (block indices
// count from 0 within the entry that names the blocks).
struct Reference {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    RegionKind kind = RegionKind::Values;
    std::uint32_t owner = kNoOwner; // the IFD, as its index among the map's owners
    std::uint16_t tag = 0;          // the entry for values and blocks; 0 otherwise
    std::uint64_t block = 0;        // the block's index, for block kinds
};

// One row of the map: [start, end) of one kind, with its owner and flags.
// A block region covers the blocks firstBlock to lastBlock of its entry.
struct Region {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t firstBlock = 0;
    std::uint64_t lastBlock = 0;
    std::uint32_t owner = kNoOwner;
    std::uint16_t tag = 0;
    RegionKind kind = RegionKind::Unreferenced;
    std::uint8_t flags = 0;
    // The part in the file of a range that runs past its end: its fault is
    // that, and it takes no part in overlap and sharing.
    bool cut = false;

    std::uint64_t Size() const { return end - start; }
};

} // namespace tagskop::audit
