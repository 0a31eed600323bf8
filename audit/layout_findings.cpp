#include "audit/layout_findings.h"

#include "audit/map_text.h"

#include <algorithm>

namespace tagskop::audit {
namespace {

Finding About(const ByteMap& map, const Region& region, FindingId id, std::string text)
{
    Finding finding;
    finding.offset = region.start;
    finding.id = id;
    finding.path = std::string(map.OwnerPath(region));
    if (region.tag != 0)
        finding.tag = region.tag;
    finding.text = std::move(text);
    return finding;
}

void ReportSharing(const ByteMap& map, FindingSink& sink)
{
    const std::vector<Region>& regions = map.regions;
    // The referenced region that reaches furthest so far, which any later
    // region that begins before its end overlaps.
    const Region* furthest = nullptr;
    for (std::size_t first = 0; first < regions.size();) {
        const std::size_t last = EndOfSameRange(regions, first);
        const Region& region = regions[first];
        if (region.kind == RegionKind::Unreferenced) {
            first = last;
            continue;
        }
        if (furthest && region.start < furthest->end)
            sink.Report(About(map, region, FindingId::Overlap,
                              DescribeRegion(map, region) + " overlaps " + DescribeRegion(map, *furthest) + "."));
        for (std::size_t i = first + 1; i < last; ++i)
            if (regions[i].kind != regions[i - 1].kind)
                sink.Report(About(map, regions[i], FindingId::Overlap,
                                  DescribeRegion(map, regions[i]) + " takes the same bytes as "
                                      + DescribeRegion(map, regions[i - 1]) + "."));
        for (std::size_t i = first; i < last;) {
            std::size_t same = i + 1;
            while (same < last && regions[same].kind == regions[i].kind)
                ++same;
            if (same - i > 1)
                sink.Report(About(map, regions[i], FindingId::SharedRange,
                                  DescribeRegion(map, regions[i]) + " is referenced " + std::to_string(same - i)
                                      + " times in all."));
            i = same;
        }
        if (!furthest || region.end > furthest->end)
            furthest = &region;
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
    finding.text = std::to_string(beyondPad) + " bytes (" + ShareText(beyondPad, map.fileSize) + " of the file) in "
        + std::to_string(runs) + (runs == 1 ? " run are" : " runs are") + " referenced by no structure, the first at "
        + std::to_string(firstRun->start) + "-" + std::to_string(firstRun->end) + ".";
    sink.Report(std::move(finding));
}

} // namespace

void ReportLayout(const ByteMap& map, FindingSink& sink)
{
    ReportSharing(map, sink);
    ReportUnreferenced(map, sink);
}

} // namespace tagskop::audit
