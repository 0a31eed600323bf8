#include "anatomy/offset_set.h"

namespace tagskop::anatomy {

std::size_t OffsetSet::SlotOf(std::uint64_t offset) const
{
    const std::size_t mask = slots_.size() - 1;
    // A multiplicative hash spreads offsets that differ by small steps.
    std::size_t slot = static_cast<std::size_t>((offset * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (slots_[slot] != 0 && (slots_[slot] & ~kOnWay) != offset)
        slot = (slot + 1) & mask;
    return slot;
}

void OffsetSet::Grow()
{
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    for (const std::uint64_t held : old)
        if (held != 0)
            slots_[SlotOf(held & ~kOnWay)] = held;
}

OffsetSet::Mark OffsetSet::MarkOf(std::uint64_t offset) const
{
    const std::uint64_t held = slots_.empty() ? 0 : slots_[SlotOf(offset)];
    if (held == 0)
        return Mark::Absent;
    return (held & kOnWay) != 0 ? Mark::OnWay : Mark::Read;
}

bool OffsetSet::Insert(std::uint64_t offset)
{
    if ((size_ + 1) * 2 > slots_.size())
        Grow();
    std::uint64_t& slot = slots_[SlotOf(offset)];
    if (slot != 0)
        return false;
    slot = offset | kOnWay;
    ++size_;
    return true;
}

void OffsetSet::LeaveWay(std::uint64_t offset)
{
    if (!slots_.empty())
        slots_[SlotOf(offset)] &= ~kOnWay;
}

} // namespace tagskop::anatomy
