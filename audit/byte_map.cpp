#include "audit/byte_map.h"

#include "anatomy/saturating.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tagskop::audit {
namespace {

bool MayBeOdd(RegionKind kind)
{
    return kind == RegionKind::Ifd || kind == RegionKind::Values;
}

// Cuts each region that runs past the end of the file in two: the part in
// the file, marked cut, and the part beyond it. A region beyond the end, or
// the part of one, is past-end and nothing else.
void SplitAtEnd(std::vector<Region>& regions, std::uint64_t fileSize)
{
    const std::size_t count = regions.size();
    const std::size_t crossing = static_cast<std::size_t>(std::count_if(
        regions.begin(), regions.end(), [&](const Region& r) { return r.start < fileSize && r.end > fileSize; }));
    regions.reserve(count + crossing);
    for (std::size_t i = 0; i < count; ++i) {
        Region& region = regions[i];
        if (region.end <= fileSize)
            continue;
        if (region.start >= fileSize) {
            region.flags = kPastEnd;
            continue;
        }
        Region beyond = region;
        beyond.start = fileSize;
        beyond.flags = kPastEnd;
        region.end = fileSize;
        region.cut = true;
        regions.push_back(beyond);
    }
}

// Whether a region takes part in overlap and sharing: it lies whole in the file.
bool WholeInFile(const Region& region)
{
    return !(region.flags & kPastEnd) && !region.cut;
}

// Flags shared and overlapping ranges among those whole in the file. In file
// order identical ranges stand next to each other, sorted by kind: a range
// referenced twice by one kind is shared, by two kinds an overlap. A range
// overlaps an earlier one when it begins before the furthest end so far, and
// a later one when it ends after the next range begins.
void FlagSharing(std::vector<Region>& regions)
{
    std::vector<std::size_t> within;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (WholeInFile(regions[i]))
            within.push_back(i);
    const auto at = [&](std::size_t i) -> Region& { return regions[within[i]]; };
    std::uint64_t furthestEnd = 0;
    for (std::size_t first = 0; first < within.size();) {
        std::size_t last = first + 1;
        while (last < within.size() && at(last).start == at(first).start && at(last).end == at(first).end)
            ++last;
        std::uint8_t flags = 0;
        if (at(first).kind != at(last - 1).kind)
            flags |= kOverlap;
        if (first > 0 && at(first).start < furthestEnd)
            flags |= kOverlap;
        if (last < within.size() && at(first).end > at(last).start)
            flags |= kOverlap;
        for (std::size_t i = first; i < last; ++i) {
            at(i).flags |= flags;
            const bool sameKindBeside =
                (i > first && at(i - 1).kind == at(i).kind) || (i + 1 < last && at(i + 1).kind == at(i).kind);
            if (sameKindBeside)
                at(i).flags |= kShared;
        }
        furthestEnd = std::max(furthestEnd, at(first).end);
        first = last;
    }
}

// Calls emit with every region and, in file order among them, with every
// run of the file's bytes that no region covers, as an unreferenced region;
// without tailGap, none after the last region. Returns how far the
// regions reach in the file.
template <typename Emit>
std::uint64_t WithGaps(const std::vector<Region>& regions, std::uint64_t fileSize, bool tailGap, Emit emit)
{
    std::uint64_t reach = 0;
    bool tailDone = false;
    const auto emitGap = [&](std::uint64_t end, bool beforeAligned) {
        Region gap;
        gap.start = reach;
        gap.end = end;
        if (gap.Size() == 1 && beforeAligned)
            gap.flags = kPad;
        emit(gap);
    };
    for (const Region& region : regions) {
        if (region.start >= fileSize && !tailDone) {
            if (reach < fileSize && tailGap)
                emitGap(fileSize, false);
            tailDone = true;
        }
        if (!tailDone && region.start > reach)
            emitGap(region.start, region.start % 2 == 0);
        emit(region);
        if (!tailDone)
            reach = std::max(reach, region.end);
    }
    if (!tailDone && reach < fileSize && tailGap)
        emitGap(fileSize, false);
    return reach;
}

Coverage CoverageOf(const std::vector<Region>& regions, std::uint64_t fileSize, std::uint64_t unmapped)
{
    Coverage coverage;
    coverage.unmapped = unmapped;
    std::uint64_t reachBeyond = fileSize;
    for (const Region& region : regions) {
        if (region.kind == RegionKind::Unreferenced) {
            coverage.unreferenced += region.Size();
            if (region.flags & kPad)
                coverage.pad += region.Size();
        } else if (region.start >= fileSize && region.end > reachBeyond) {
            coverage.pastEnd += region.end - std::max(region.start, reachBeyond);
            reachBeyond = region.end;
        }
    }
    coverage.referenced = fileSize - coverage.unreferenced - coverage.unmapped;
    return coverage;
}

} // namespace

std::uint64_t ShareInTenths(std::uint64_t part, std::uint64_t whole)
{
    if (whole == 0)
        return 0;
    const long double tenths = std::round(static_cast<long double>(part) * 1000.0L / static_cast<long double>(whole));
    const std::uint64_t rounded = tenths >= 1000.0L ? 1000 : static_cast<std::uint64_t>(tenths);
    return rounded == 1000 && part < whole ? 999 : rounded;
}

std::string_view ByteMap::OwnerPath(const Region& region) const
{
    return region.owner < owners.size() ? std::string_view(owners[region.owner]) : std::string_view();
}

anatomy::IfdKind ByteMap::OwnerKind(const Region& region) const
{
    return region.owner < ownerKinds.size() ? ownerKinds[region.owner] : anatomy::IfdKind::Image;
}

std::uint32_t MapBuilder::AddOwner(std::string path, anatomy::IfdKind kind)
{
    if (owners_.size() >= kMaxReferences) {
        capped_ = true;
        return kNoOwner;
    }
    owners_.push_back(std::move(path));
    ownerKinds_.push_back(kind);
    return static_cast<std::uint32_t>(owners_.size() - 1);
}

void MapBuilder::Add(const Reference& reference)
{
    // A range at the very last offset holds nothing that an offset can name.
    const std::uint64_t end = anatomy::SaturatingAdd(reference.start, reference.size);
    if (end <= reference.start)
        return;
    if (IsBlockKind(reference.kind) && !regions_.empty()) {
        Region& last = regions_.back();
        if (last.kind == reference.kind && last.owner == reference.owner && last.tag == reference.tag
            && last.lastBlock + 1 == reference.block && last.end == reference.start) {
            last.end = end;
            last.lastBlock = reference.block;
            return;
        }
    }
    if (regions_.size() >= kMaxReferences || (reference.owner == kNoOwner && reference.kind != RegionKind::Header)) {
        capped_ = true;
        return;
    }
    Region region;
    region.start = reference.start;
    region.end = end;
    region.firstBlock = region.lastBlock = reference.block;
    region.owner = reference.owner;
    region.tag = reference.tag;
    region.kind = reference.kind;
    if (MayBeOdd(reference.kind) && reference.start % 2 != 0)
        region.flags = kOdd;
    regions_.push_back(region);
}

ByteMap MapBuilder::Finish(std::uint64_t fileSize)
{
    ByteMap map;
    map.fileSize = fileSize;
    map.complete = !capped_;
    map.owners = std::move(owners_);
    map.ownerKinds = std::move(ownerKinds_);
    std::vector<Region> regions = std::move(regions_);
    SplitAtEnd(regions, fileSize);
    std::stable_sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) {
        if (a.start != b.start)
            return a.start < b.start;
        if (a.end != b.end)
            return a.end < b.end;
        return a.kind < b.kind;
    });
    FlagSharing(regions);
    // A full map claims nothing unreferenced after its furthest range: what
    // was left out may lie there.
    std::size_t rows = 0;
    const std::uint64_t reach = WithGaps(regions, fileSize, map.complete, [&](const Region&) { ++rows; });
    map.regions.reserve(rows);
    WithGaps(regions, fileSize, map.complete, [&](const Region& region) { map.regions.push_back(region); });
    map.coverage = CoverageOf(map.regions, fileSize, map.complete ? 0 : fileSize - std::min(reach, fileSize));
    return map;
}

} // namespace tagskop::audit
