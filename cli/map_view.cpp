#include "cli/map_view.h"

#include "audit/map_text.h"
#include "cli/dump_output.h"
#include "cli/escape_text.h"

namespace tagskop {
namespace {

void AppendRegionJson(std::string& text, const audit::ByteMap& map, const audit::Region& region)
{
    text += "{\"start\":" + std::to_string(region.start) + ",\"end\":" + std::to_string(region.end)
        + ",\"size\":" + std::to_string(region.Size()) + ",\"kind\":\"";
    text += audit::KindName(region.kind);
    text += "\",\"owner\":";
    AppendJsonString(text, map.OwnerPath(region));
    text += ",\"tag\":" + (region.tag != 0 ? std::to_string(region.tag) : std::string("null"));
    text += ",\"blocks\":";
    if (audit::IsBlockKind(region.kind))
        text += "[" + std::to_string(region.firstBlock) + "," + std::to_string(region.lastBlock) + "]";
    else
        text += "null";
    text += ",\"flags\":[";
    bool first = true;
    for (const audit::FlagName& flag : audit::kFlagNames) {
        if (!(region.flags & flag.flag))
            continue;
        if (!first)
            text += ',';
        first = false;
        AppendJsonString(text, flag.name);
    }
    text += "]}";
}

} // namespace

void WriteMapTsv(DumpOutput& out, const PathAudit& audit)
{
    if (!audit.outcome)
        return;
    const audit::ByteMap& map = audit.outcome->map;
    std::string text(audit::kMapColumns);
    text += '\n';
    for (const audit::Region& region : map.regions) {
        text += audit::MapRow(map, region);
        text += '\n';
        if (text.size() >= DumpOutput::kPieceSize) {
            out.Write(text);
            text.clear();
        }
    }
    text += "coverage\t";
    text += audit::CoverageText(map);
    text += '\n';
    out.Write(text);
}

void WriteMapJson(DumpOutput& out, const PathAudit& audit)
{
    std::string text;
    if (audit.outcome) {
        const audit::AuditOutcome& outcome = *audit.outcome;
        const audit::ByteMap& map = outcome.map;
        text += ",\"size\":" + std::to_string(map.fileSize);
        if (outcome.header) {
            text += outcome.header->format == anatomy::TiffFormat::Big ? ",\"format\":\"bigtiff\""
                                                                       : ",\"format\":\"classic\"";
            text += outcome.header->order == ByteOrder::Big ? ",\"byte_order\":\"MM\"" : ",\"byte_order\":\"II\"";
        } else {
            text += ",\"format\":null,\"byte_order\":null";
        }
        text += ",\"regions\":[";
        for (std::size_t i = 0; i < map.regions.size(); ++i) {
            if (i > 0)
                text += ',';
            AppendRegionJson(text, map, map.regions[i]);
            if (text.size() >= DumpOutput::kPieceSize) {
                out.Write(text);
                text.clear();
            }
        }
        const audit::Coverage& c = map.coverage;
        text += "],\"coverage\":{\"referenced\":" + std::to_string(c.referenced)
            + ",\"unreferenced\":" + std::to_string(c.unreferenced) + ",\"past_end\":" + std::to_string(c.pastEnd)
            + ",\"pad\":" + std::to_string(c.pad) + "},\"complete\":" + (map.complete ? "true" : "false");
    } else {
        text +=
            ",\"size\":null,\"format\":null,\"byte_order\":null,\"regions\":[],\"coverage\":null,\"complete\":false";
    }
    text += ",\"error\":";
    if (audit.failure.empty())
        text += "null";
    else
        AppendJsonString(text, audit.failure);
    text += "}\n";
    out.Write(text);
}

} // namespace tagskop
