#pragma once

#include "audit/region.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::audit {

// How a file's bytes are referenced: in the file (referenced + unreferenced =
// the file's size) and beyond its end. pad: the unreferenced bytes that are
// single pad bytes before a word-aligned region.
struct Coverage {
    std::uint64_t referenced = 0;
    std::uint64_t unreferenced = 0;
    std::uint64_t pastEnd = 0;
    std::uint64_t pad = 0;
};

// Every region of one file in file order: by start, then end, then kind,
// then the order in which they were referenced; the gaps between referenced
// regions as unreferenced regions; the part of a region beyond the end of the
// file as a region of its own, flagged past-end.
struct ByteMap {
    std::uint64_t fileSize = 0;
    std::vector<Region> regions;
    std::vector<std::string> owners; // IFD paths, by owner index
    Coverage coverage;
    bool complete = true; // false where references were left out (MapBuilder::kMaxReferences)

    // The IFD path of the region's owner; empty for none.
    std::string_view OwnerPath(const Region& region) const;
};

// The end of the run of regions, from first on, that cover the very range of
// regions[first]: in file order they stand next to each other.
std::size_t EndOfSameRange(const std::vector<Region>& regions, std::size_t first);

// Gathers a file's references as a reader meets them and makes the map.
// Blocks of one entry that follow each other in the file (block i + 1 starts
// where block i ends) merge into one region as they come, so contiguous image
// data costs one region however many blocks it declares. A reference of no
// bytes (a sparse block: offset 0 and byte count 0) is no region.
class MapBuilder {
public:
    // Regions held at most, which bounds the memory of any file: 3 MiB of regions.
    // References past it are left out, and the map says it is not complete.
    static constexpr std::size_t kMaxReferences = std::size_t{1} << 16;

    // Names the next owner (an IFD path) and returns its index, kNoOwner once
    // the map is full.
    std::uint32_t AddOwner(std::string path);
    void Add(const Reference& reference);
    // The path of an owner that AddOwner named.
    std::string_view OwnerPath(std::uint32_t owner) const { return owners_.at(owner); }
    // Whether anything was left out.
    bool Capped() const { return capped_; }

    // The map of a file of fileSize bytes; the builder is spent.
    ByteMap Finish(std::uint64_t fileSize);

private:
    std::vector<Region> regions_;
    std::vector<std::string> owners_;
    bool capped_ = false;
};

} // namespace tagskop::audit
