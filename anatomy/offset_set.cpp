#include "anatomy/offset_set.h"

namespace tagskop::anatomy {

std::size_t OffsetSet::HomeOf(std::uint64_t offset) const
{
    // A multiplicative hash spreads offsets that differ by small steps.
    return static_cast<std::size_t>((offset * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
}

std::size_t OffsetSet::SlotOf(std::uint64_t offset) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = HomeOf(offset);
    while (slots_[slot] != 0 && slots_[slot] != offset)
        slot = (slot + 1) & mask;
    return slot;
}

void OffsetSet::Grow()
{
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    for (const std::uint64_t offset : old)
        if (offset != 0)
            slots_[SlotOf(offset)] = offset;
}

bool OffsetSet::Contains(std::uint64_t offset) const
{
    return !slots_.empty() && slots_[SlotOf(offset)] == offset;
}

bool OffsetSet::Insert(std::uint64_t offset)
{
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    const std::size_t slot = SlotOf(offset);
    if (slots_[slot] == offset)
        return false;
    slots_[slot] = offset;
    ++size_;
    return true;
}

bool OffsetSet::Erase(std::uint64_t offset)
{
    if (slots_.empty())
        return false;
    std::size_t hole = SlotOf(offset);
    if (slots_[hole] != offset)
        return false;
    // Moves back each later offset of the run that would no longer be found
    // past the hole, so that no probe stops early.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = (hole + 1) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t home = HomeOf(slots_[slot]);
        const bool homeAfterHole = hole <= slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
        if (homeAfterHole)
            continue;
        slots_[hole] = slots_[slot];
        hole = slot;
    }
    slots_[hole] = 0;
    --size_;
    return true;
}

} // namespace tagskop::anatomy
