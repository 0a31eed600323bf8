#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tagskop::anatomy {

// The offsets of the IFDs read so far, as a flat hash set: 8 bytes a slot,
// at most half of them taken, so a million IFDs cost 16 MiB and no node
// allocations. 0 is never an IFD's offset and marks an empty slot.
class OffsetSet {
public:
    // Adds offset (not 0); returns false when it was there already.
    bool Insert(std::uint64_t offset);
    // Takes offset out; returns false when it was not there.
    bool Erase(std::uint64_t offset);
    bool Contains(std::uint64_t offset) const;
    std::size_t Size() const { return size_; }

private:
    void Grow();
    std::size_t HomeOf(std::uint64_t offset) const;
    std::size_t SlotOf(std::uint64_t offset) const;

    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
};

} // namespace tagskop::anatomy
