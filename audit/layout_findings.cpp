#include "audit/layout_findings.h"

#include "audit/audit_context.h"
#include "audit/map_text.h"

#include <algorithm>

namespace tagskop::audit {
namespace {

// What a region holds, in words: "the header", "IFD0", "the values of Make
// (271) in IFD0", "the strips of StripOffsets (273) in IFD0 (blocks 0-3)".
std::string Subject(const ByteMap& map, const Region& region)
{
    const std::string owner(map.OwnerPath(region));
    const auto of = [&](std::string_view what) {
        return "the " + std::string(what) + " of " + TagLabel(region.tag, map.OwnerKind(region)) + " in " + owner;
    };
    switch (region.kind) {
    case RegionKind::Header:
        return "the header";
    case RegionKind::Ifd:
        return owner;
    case RegionKind::Values:
        return of("values");
    case RegionKind::Jpeg:
        return of("JPEG data");
    case RegionKind::Strips:
    case RegionKind::Tiles:
    case RegionKind::Free: {
        std::string text = of(region.kind == RegionKind::Free ? "free blocks" : KindName(region.kind));
        text += region.firstBlock == region.lastBlock ? " (block " + std::to_string(region.firstBlock) + ")"
                                                      : " (blocks " + Range(region.firstBlock, region.lastBlock) + ")";
        return text;
    }
    case RegionKind::Unreferenced:
        break;
    }
    return "unreferenced bytes";
}

std::string Described(const ByteMap& map, const Region& region)
{
    return Subject(map, region) + " at " + Range(region.start, region.end);
}

Finding About(const ByteMap& map, const Region& region, FindingId id, std::string text)
{
    Finding finding;
    finding.offset = region.start;
    finding.id = id;
    finding.path = std::string(map.OwnerPath(region));
    if (region.kind != RegionKind::Header && region.kind != RegionKind::Ifd)
        finding.tag = region.tag;
    finding.text = Sentence(std::move(text));
    return finding;
}

// One finding for each run of regions flagged overlap that overlap one
// another: a region joins the run while it begins before the furthest end of
// the run so far.
void ReportOverlaps(const ByteMap& map, FindingSink& sink)
{
    // A run's sentence names its first two regions and counts the rest.
    const Region* first = nullptr;
    const Region* second = nullptr;
    std::uint64_t runSize = 0;
    std::uint64_t runEnd = 0;
    const auto report = [&] {
        if (runSize < 2)
            return;
        std::string text;
        if (runSize == 2 && first->start == second->start && first->end == second->end)
            text = Described(map, *first) + " and " + Subject(map, *second) + " take the same bytes.";
        else if (runSize == 2)
            text = Described(map, *first) + " and " + Described(map, *second) + " overlap.";
        else
            text = Described(map, *first) + ", " + Described(map, *second) + " and "
                + Plural(runSize - 2, "more region", "more regions") + " up to " + std::to_string(runEnd) + " overlap.";
        sink.Report(About(map, *second, FindingId::Overlap, std::move(text)));
    };
    for (const Region& region : map.regions) {
        if (!(region.flags & kOverlap))
            continue;
        if (runSize > 0 && region.start >= runEnd) {
            report();
            runSize = 0;
        }
        if (runSize == 0)
            first = &region;
        else if (runSize == 1)
            second = &region;
        ++runSize;
        runEnd = std::max(runEnd, region.end);
    }
    report();
}

// One note for each range that one kind references more than once.
void ReportShared(const ByteMap& map, FindingSink& sink)
{
    const std::vector<Region>& regions = map.regions;
    for (std::size_t first = 0; first < regions.size();) {
        std::size_t last = first + 1;
        if (regions[first].flags & kShared)
            while (last < regions.size() && regions[last].start == regions[first].start
                   && regions[last].end == regions[first].end && regions[last].kind == regions[first].kind)
                ++last;
        if (last - first > 1)
            sink.Report(About(map, regions[first], FindingId::SharedRange,
                              "The bytes at " + Range(regions[first].start, regions[first].end) + " are referenced "
                                  + std::to_string(last - first) + " times, first as " + Subject(map, regions[first])
                                  + "."));
        first = last;
    }
}

void ReportUnreferenced(const ByteMap& map, FindingSink& sink)
{
    const std::uint64_t beyondPad = map.coverage.unreferenced - map.coverage.pad;
    if (beyondPad == 0)
        return;
    std::uint64_t runs = 0;
    const Region* firstRun = nullptr;
    for (const Region& region : map.regions) {
        if (region.kind != RegionKind::Unreferenced || (region.flags & kPad))
            continue;
        ++runs;
        if (!firstRun)
            firstRun = &region;
    }
    Finding finding;
    finding.offset = firstRun->start;
    finding.id = FindingId::UnreferencedBytes;
    finding.text = "No structure references " + Plural(beyondPad, "byte", "bytes") + " ("
        + ShareText(beyondPad, map.fileSize) + " of the file) in " + Plural(runs, "run", "runs") + ", the first at "
        + Range(firstRun->start, firstRun->end) + ".";
    sink.Report(std::move(finding));
}

} // namespace

void ReportLayout(const ByteMap& map, FindingSink& sink)
{
    ReportOverlaps(map, sink);
    ReportShared(map, sink);
    ReportUnreferenced(map, sink);
}

} // namespace tagskop::audit
