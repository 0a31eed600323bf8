#pragma once

#include "anatomy/structure.h"
#include "audit/region.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::audit {

// How a file's bytes are referenced: in the file (referenced + unreferenced +
// unmapped = the file's size) and beyond its end, as a count of bytes. pad:
// the unreferenced bytes that are single pad bytes before a word-aligned
// region; unmapped: the bytes after the furthest range of a map that is full,
// of which it claims nothing.
struct Coverage {
    std::uint64_t referenced = 0;
    std::uint64_t unreferenced = 0;
    std::uint64_t pastEnd = 0;
    std::uint64_t pad = 0;
    std::uint64_t unmapped = 0;
};

// part as a share of whole in tenths of a percent, rounded to the nearest but
// never up to 1000 while part is less than whole; 0 for an empty whole.
// part is at most whole.
std::uint64_t ShareInTenths(std::uint64_t part, std::uint64_t whole);

// Every region of one file in file order: by start, then end, then kind,
// then the order in which they were referenced; the gaps between referenced
// regions as unreferenced regions; the part of a region beyond the end of the
// file as a region of its own, flagged past-end and nothing else. Overlap and
// sharing are decided in the file only, among the ranges that lie whole in
// it: a range referenced twice by one kind is shared; a range that takes
// bytes of another partly, or the bytes of another kind, overlaps.
struct ByteMap {
    std::uint64_t fileSize = 0;
    std::vector<Region> regions;
    std::vector<std::string> owners;          // IFD paths, by owner index
    std::vector<anatomy::IfdKind> ownerKinds; // what the owners' tag numbers mean
    Coverage coverage;
    bool complete = true; // false where references were left out (MapBuilder::kMaxReferences) or not read

    // The IFD path of the region's owner; empty for none.
    std::string_view OwnerPath(const Region& region) const;
    // What the tag numbers of the region's owner mean.
    anatomy::IfdKind OwnerKind(const Region& region) const;
};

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
    std::uint32_t AddOwner(std::string path, anatomy::IfdKind kind = anatomy::IfdKind::Image);
    void Add(const Reference& reference);
    // The path of an owner that AddOwner named.
    std::string_view OwnerPath(std::uint32_t owner) const { return owners_.at(owner); }
    // Whether anything was left out.
    bool Capped() const { return capped_; }
    // Says that references were not read (the read budget was spent): like a
    // full map, the map then claims nothing unreferenced after its furthest range.
    void MarkIncomplete() { capped_ = true; }

    // The map of a file of fileSize bytes; the builder is spent.
    ByteMap Finish(std::uint64_t fileSize);

private:
    std::vector<Region> regions_;
    std::vector<std::string> owners_;
    std::vector<anatomy::IfdKind> ownerKinds_;
    bool capped_ = false;
};

} // namespace tagskop::audit
