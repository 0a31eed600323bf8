#include "audit/map_text.h"

#include <cmath>

namespace tagskop::audit {
namespace {

std::string Range(std::uint64_t start, std::uint64_t end)
{
    return std::to_string(start) + "-" + std::to_string(end);
}

} // namespace

std::string FlagsText(std::uint8_t flags)
{
    std::string text;
    for (const FlagName& name : kFlagNames) {
        if (!(flags & name.flag))
            continue;
        if (!text.empty())
            text += ',';
        text += name.name;
    }
    return text;
}

std::string MapRow(const ByteMap& map, const Region& region)
{
    std::string row = std::to_string(region.start);
    row += '\t';
    row += std::to_string(region.end);
    row += '\t';
    row += std::to_string(region.Size());
    row += '\t';
    row += KindName(region.kind);
    row += '\t';
    row += map.OwnerPath(region);
    row += '\t';
    if (region.tag != 0)
        row += std::to_string(region.tag);
    row += '\t';
    if (IsBlockKind(region.kind))
        row += Range(region.firstBlock, region.lastBlock);
    row += '\t';
    row += FlagsText(region.flags);
    return row;
}

std::string DescribeRegion(const ByteMap& map, const Region& region)
{
    std::string text;
    switch (region.kind) {
    case RegionKind::Header:
        text = "the header";
        break;
    case RegionKind::Ifd:
        text = std::string(map.OwnerPath(region));
        break;
    case RegionKind::Unreferenced:
        text = "unreferenced bytes";
        break;
    default:
        text = "the ";
        text += KindName(region.kind);
        text += " of ";
        text += map.OwnerPath(region);
        text += " tag ";
        text += std::to_string(region.tag);
        if (IsBlockKind(region.kind)) {
            text += region.firstBlock == region.lastBlock ? " (block " : " (blocks ";
            text += region.firstBlock == region.lastBlock ? std::to_string(region.firstBlock)
                                                          : Range(region.firstBlock, region.lastBlock);
            text += ")";
        }
        break;
    }
    text += " at ";
    text += Range(region.start, region.end);
    return text;
}

std::string ShareText(std::uint64_t part, std::uint64_t whole)
{
    const long double tenths = whole == 0 ? 0.0L : std::round(static_cast<long double>(part) * 1000.0L / whole);
    const std::uint64_t whole10 =
        tenths >= 1.0e19L ? std::uint64_t{10'000'000'000'000'000'000u} : static_cast<std::uint64_t>(tenths);
    return std::to_string(whole10 / 10) + "." + std::to_string(whole10 % 10) + "%";
}

std::string CoverageText(const ByteMap& map)
{
    const Coverage& c = map.coverage;
    return "size " + std::to_string(map.fileSize) + "\treferenced " + std::to_string(c.referenced) + " ("
        + ShareText(c.referenced, map.fileSize) + ")\t" + "unreferenced " + std::to_string(c.unreferenced) + " ("
        + ShareText(c.unreferenced, map.fileSize) + ")\t" + "past-end " + std::to_string(c.pastEnd) + " ("
        + ShareText(c.pastEnd, map.fileSize) + ")";
}

} // namespace tagskop::audit
