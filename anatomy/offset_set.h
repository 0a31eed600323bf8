#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tagskop::anatomy {

// The offsets of the IFDs read so far, each marked while it is on the way to
// the IFD being read, as one flat hash table: 8 bytes a slot, the mark in the
// top bit, at most half of the slots taken, so a million IFDs cost 16 MiB
// and no node allocations. 0 is never an IFD's offset and marks an empty
// slot; an offset is below the file's size, so below 2^63, and leaves the
// top bit free.
class OffsetSet {
public:
    // Adds offset (not 0, below 2^63), on the way; returns false when it was
    // there already.
    bool Insert(std::uint64_t offset);
    enum class Mark { Absent, Read, OnWay };
    // Whether offset is there and on the way, in one probe.
    Mark MarkOf(std::uint64_t offset) const;
    // Keeps offset, no longer on the way.
    void LeaveWay(std::uint64_t offset);
    std::size_t Size() const { return size_; }

private:
    static constexpr std::uint64_t kOnWay = std::uint64_t{1} << 63;

    void Grow();
    std::size_t SlotOf(std::uint64_t offset) const;

    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
};

} // namespace tagskop::anatomy
