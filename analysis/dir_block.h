#pragma once

#include "analysis/field_types.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tagskop {

inline constexpr std::size_t kMaxBlockEntries = 341;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kDirBlockSize = 2 + kMaxBlockEntries * kEntrySize + 4;

// One 12-byte directory entry as held in the block (host order after the
// conversion of a big-endian directory).
struct TTiffEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::int32_t count = 0;
    std::array<std::uint8_t, 4> value{};

    // The value field read as a little-endian SHORT (first two bytes) or LONG.
    std::uint16_t ValueShort() const;
    std::uint32_t ValueLong() const;
};

// The directory block: entry count, room for 341 entries, and the
// next-directory offset behind the last entry held. Read as little-endian.
struct TDirBlock {
    std::array<std::uint8_t, kDirBlockSize> bytes{};

    std::uint16_t EntryCount() const;
    // Entries the block has room for: the entry count, at most 341.
    std::size_t EntriesHeld() const;
    // Entry i, counted from 1; i must lie in 1 .. EntriesHeld().
    TTiffEntry Entry(std::size_t i) const;
    // The 4 bytes behind the last entry held.
    std::uint32_t NextOffset() const;
    // Where entry i (from 1) begins in the block.
    static constexpr std::size_t EntryPosition(std::size_t i) { return 2 + kEntrySize * (i - 1); }
};

// Reverses the four bytes of a 32-bit value.
std::uint32_t Swap32(std::uint32_t value);

// Converts a directory read from a big-endian file to the block's order, in
// place and in one pass.
void SwapDirectory(TDirBlock& block);

} // namespace tagskop
