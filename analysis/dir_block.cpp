/*
 * Reads entries and the next-directory offset from the fixed block in little-endian order, and
 * converts a block read from a big-endian file to that order in place. Entry, EntryCount and
 * NextOffset always assume little-endian bytes, so SwapDirectory must run on a big-endian block
 * before any of them is read. The conversion reads the entry count, and each entry's type and
 * count, only after it has swapped them.
 */
#include "analysis/dir_block.h"

#include "analysis/byte_order.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <utility>

namespace tagskop {
namespace {

void Exchange2(std::array<std::uint8_t, kDirBlockSize>& b, std::size_t at)
{
    std::swap(b.at(at), b.at(at + 1));
}

void Reverse4(std::array<std::uint8_t, kDirBlockSize>& b, std::size_t at)
{
    std::swap(b.at(at), b.at(at + 3));
    std::swap(b.at(at + 1), b.at(at + 2));
}

std::span<std::uint8_t, 4> FourBytes(std::array<std::uint8_t, kDirBlockSize>& b, std::size_t at)
{
    if (at > b.size() - 4)
        throw std::out_of_range("value field outside the directory block");
    return std::span(b).subspan(at).first<4>();
}

} // namespace

std::uint16_t TTiffEntry::ValueShort() const
{
    return Load16(value, 0, ByteOrder::Little);
}

std::uint32_t TTiffEntry::ValueLong() const
{
    return Load32(value, 0, ByteOrder::Little);
}

std::uint16_t TDirBlock::EntryCount() const
{
    return Load16(bytes, 0, ByteOrder::Little);
}

std::size_t TDirBlock::EntriesHeld() const
{
    // Example: a count of 500 gives 341 entries held, and NextOffset then reads the four bytes
    // behind entry 341.
    return std::min<std::size_t>(EntryCount(), kMaxBlockEntries);
}

TTiffEntry TDirBlock::Entry(std::size_t i) const
{
    // One bounds check for the whole entry, on i itself, so no position is
    // formed from an index outside the block; the walk asks for every entry
    // more than once.
    if (i < 1 || i > kMaxBlockEntries)
        throw std::out_of_range("entry outside the directory block");
    // Entry i starts at 2 + 12 * (i - 1). Entry 341 starts at 4082 and ends at 4094, which leaves
    // the block's last four bytes for the offset.
    const std::size_t at = EntryPosition(i);
    const auto byte = [&](std::size_t k) { return std::uint32_t{bytes[at + k]}; };
    TTiffEntry entry;
    entry.tag = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
    entry.type = static_cast<std::uint16_t>(byte(2) | byte(3) << 8);
    entry.count = static_cast<std::int32_t>(byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), 4, entry.value.begin());
    return entry;
}

std::uint32_t TDirBlock::NextOffset() const
{
    return Load32(bytes, EntryPosition(EntriesHeld() + 1), ByteOrder::Little);
}

std::uint32_t Swap32(std::uint32_t value)
{
    return (value >> 24) | (value >> 8 & 0x0000FF00u) | (value << 8 & 0x00FF0000u) | (value << 24);
}

void SwapDirectory(TDirBlock& block)
{
    auto& b = block.bytes;
    // The count is swapped first so that EntriesHeld reads it in host order.
    Exchange2(b, 0);
    const std::size_t n = block.EntriesHeld();
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t at = TDirBlock::EntryPosition(i);
        Exchange2(b, at);
        Exchange2(b, at + 2);
        Reverse4(b, at + 4);
        // Type and count are read after their own swap, so BigEndianFieldChange sees host values.
        const std::uint16_t type = Load16(b, at + 2, ByteOrder::Little);
        const auto count = static_cast<std::int32_t>(Load32(b, at + 4, ByteOrder::Little));
        ApplyFieldChange(BigEndianFieldChange(type, count), FourBytes(b, at + 8));
    }
    Reverse4(b, TDirBlock::EntryPosition(n + 1));
}

} // namespace tagskop
