#include "anatomy/offset_set.h"

namespace tagskop::anatomy {

std::size_t OffsetSet::SlotOf(std::uint64_t offset) const
{
    // A multiplicative hash spreads offsets that differ by small steps.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((offset * 0x9E3779B97F4A7C15ull) >> 20) & mask;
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

} // namespace tagskop::anatomy
