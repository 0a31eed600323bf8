// Fuzzes the byte map and the findings: each input is audited as a file, its
// structure read once more by the reader on its own, and the run aborts when
// an invariant breaks: regions in file order and inside their bounds, flags
// that agree with the regions (nothing past the end or cut by it overlaps or
// is shared), coverage that adds up to the file's size with shares of at most
// 100%, nothing unreferenced after the map's limit,
// every IFD and value area the reader met in the map as its own region, and
// findings of the catalogue only, no more of one file than its bound, a
// finding-limit only as the last of them, the profiles' findings among them.
#include "analysis/memory_source.h"
#include "anatomy/structure.h"
#include "audit/file_audit.h"
#include "audit/finding_cap.h"
#include "audit/profiles.h"
#include "fuzz/invariant.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace tagskop;
using fuzzing::Broken;
using fuzzing::Check;
using namespace tagskop::audit;

// The ranges the reader itself names: every IFD and every value area.
class Ranges final : public anatomy::StructureVisitor {
public:
    void OnIfd(const anatomy::Ifd& ifd) override
    {
        ranges.emplace_back(ifd.offset, ifd.declaredSize, RegionKind::Ifd);
        for (const anatomy::Entry& entry : ifd.entries)
            if (!entry.inField && entry.byteSize)
                ranges.emplace_back(entry.valueOffset, *entry.byteSize, RegionKind::Values);
    }
    std::vector<std::tuple<std::uint64_t, std::uint64_t, RegionKind>> ranges;
};

class Findings final : public FindingSink {
public:
    void Report(Finding finding) override
    {
        Check(static_cast<std::size_t>(finding.id) < kFindingKinds.size(), "a finding outside the catalogue");
        Check(!finding.text.empty() && finding.text.find('\n') == std::string::npos, "a finding without one line");
        Check(!finding.tag || !finding.path.empty(), "a finding of a tag without its IFD");
        Check(!limitSeen, "a finding after the finding-limit");
        limitSeen = finding.id == FindingId::FindingLimit;
        ++count;
    }
    std::size_t count = 0;
    bool limitSeen = false;
};

void CheckRegions(const ByteMap& map)
{
    const std::uint64_t size = map.fileSize;
    std::uint64_t reach = 0, unreferenced = 0, pad = 0;
    for (std::size_t i = 0; i < map.regions.size(); ++i) {
        const Region& r = map.regions[i];
        Check(r.start < r.end, "an empty region");
        if (i > 0)
            Check(map.regions[i - 1].start <= r.start, "regions out of file order");
        Check(((r.flags & kPastEnd) != 0) == (r.start >= size), "past-end flag does not match the region");
        Check(r.start < size || r.flags == kPastEnd, "a region past the end flagged other than past-end");
        Check(r.start >= size || r.end <= size, "a region across the end of the file");
        Check(!(r.flags & kOdd) || ((r.kind == RegionKind::Ifd || r.kind == RegionKind::Values) && r.start % 2),
              "odd flag on a region that is not an odd IFD or value area");
        Check(!(r.flags & kPad) || (r.kind == RegionKind::Unreferenced && r.Size() == 1),
              "pad flag on a region that is not one unreferenced byte");
        if (r.kind == RegionKind::Unreferenced) {
            Check(r.flags == 0 || r.flags == kPad, "an unreferenced region shared, overlapping or past the end");
            Check(r.start == reach, "an unreferenced region that does not begin where the referenced bytes end");
            unreferenced += r.Size();
            if (r.flags & kPad) {
                pad += 1;
                Check(i + 1 < map.regions.size() && map.regions[i + 1].start % 2 == 0,
                      "a pad byte before no aligned region");
            }
        } else if (r.start < size) {
            Check(r.start <= reach, "bytes neither referenced nor unreferenced");
        }
        if (r.start < size)
            reach = std::max(reach, r.end);
    }
    Check(size == 0 || reach == size || !map.complete, "the regions do not reach the end of the file");
    // A full map has no unreferenced region after its last range: its regions reach no further.
    Check(map.coverage.unmapped == size - reach || map.complete, "an unreferenced region after the map's limit");
    Check(map.coverage.unreferenced == unreferenced && map.coverage.pad == pad, "coverage does not count the gaps");
    Check(map.coverage.referenced + map.coverage.unreferenced + map.coverage.unmapped == size,
          "coverage does not add up to the size");
    for (const std::uint64_t part : {map.coverage.referenced, map.coverage.unreferenced, map.coverage.unmapped}) {
        const std::uint64_t share = ShareInTenths(part, size);
        Check(share <= 1000 && (share < 1000 || part == size), "a share above 100% or whole for a part");
    }
    // Overlap and shared flags against their definition, pair by pair where
    // that stays cheap.
    if (map.regions.size() > 300)
        return;
    // Only ranges whole in the file take part.
    const auto takesPart = [&](const Region& r) { return r.kind != RegionKind::Unreferenced && !r.cut && r.end <= size; };
    for (const Region& a : map.regions) {
        if (!takesPart(a)) {
            Check(!(a.flags & (kOverlap | kShared)), "a range not whole in the file flagged overlap or shared");
            continue;
        }
        bool overlaps = false, shared = false;
        for (const Region& b : map.regions) {
            if (&a == &b || !takesPart(b) || b.end <= a.start || a.end <= b.start)
                continue;
            const bool same = a.start == b.start && a.end == b.end && a.kind == b.kind;
            shared = shared || same;
            overlaps = overlaps || !same;
        }
        Check(overlaps == ((a.flags & kOverlap) != 0), "overlap flag disagrees with the regions");
        Check(shared == ((a.flags & kShared) != 0), "shared flag disagrees with the regions");
    }
}

// Each IFD and value area that the reader met is in the map from its start,
// up to the end of the file at least.
void CheckAgainstReader(const ByteMap& map, std::span<const std::uint8_t> bytes)
{
    if (!map.complete)
        return;
    MemorySource source(bytes);
    Ranges ranges;
    anatomy::ReadStructure(source, bytes.size(), ranges);
    for (const auto& [start, size, kind] : ranges.ranges) {
        if (size == 0 || start == UINT64_MAX) // no byte that an offset can name
            continue;
        bool found = false;
        for (const Region& r : map.regions)
            found = found || (r.kind == kind && r.start == start);
        if (!found)
            std::fprintf(stderr, "%s at %llu, %llu bytes:\n", std::string(KindName(kind)).c_str(),
                         static_cast<unsigned long long>(start), static_cast<unsigned long long>(size));
        Check(found, "an IFD or value area of the reader is not in the map");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    MemorySource source(bytes);
    Findings findings;
    // Every profile asked for, so that their findings are checked too.
    ProfileChoice profiles;
    for (const ProfileKind& kind : ProfileKinds())
        profiles.asked.push_back(&kind);
    const AuditOutcome outcome = AuditFile(source, size, &findings, &profiles);
    Check(findings.count <= FileFindingBound::Limit(size) + (findings.limitSeen ? 1 : 0),
          "more findings than the bound of one file");
    CheckRegions(outcome.map);
    CheckAgainstReader(outcome.map, bytes);
    MemorySource again(bytes);
    Check(AuditFile(again, size, nullptr).map.regions.size() == outcome.map.regions.size(),
          "the map depends on whether findings are gathered");
    return 0;
}
