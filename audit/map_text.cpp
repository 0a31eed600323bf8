#include "audit/map_text.h"

namespace tagskop::audit {

std::string Range(std::uint64_t start, std::uint64_t end)
{
    return std::to_string(start) + "-" + std::to_string(end);
}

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

std::string ShareText(std::uint64_t part, std::uint64_t whole)
{
    const std::uint64_t tenths = ShareInTenths(part, whole);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string CoverageText(const ByteMap& map)
{
    const Coverage& c = map.coverage;
    return "size " + std::to_string(map.fileSize) + "\treferenced " + std::to_string(c.referenced) + " ("
        + ShareText(c.referenced, map.fileSize) + ")\t" + "unreferenced " + std::to_string(c.unreferenced) + " ("
        + ShareText(c.unreferenced, map.fileSize) + ")\t" + "past-end " + std::to_string(c.pastEnd)
        + (map.complete
               ? ""
               : "\tunmapped " + std::to_string(c.unmapped) + " (" + ShareText(c.unmapped, map.fileSize) + ")");
}

} // namespace tagskop::audit
