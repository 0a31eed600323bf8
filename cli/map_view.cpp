#include "cli/map_view.h"

#include "audit/map_text.h"
#include "cli/structure_printer.h"

namespace tagskop {

void WriteMap(StructurePrinter& printer, const PathAudit& audit)
{
    const audit::AuditOutcome* outcome = audit.outcome ? &*audit.outcome : nullptr;
    Record facts("facts", Form::Json);
    facts.Add("size", outcome ? FieldValue(outcome->map.fileSize) : Null{});
    AddHeaderFacts(facts, outcome && outcome->header ? &*outcome->header : nullptr);
    printer.Write(facts);

    printer.BeginList("regions", "region", outcome ? Form::Both : Form::Json);
    if (outcome) {
        const audit::ByteMap& map = outcome->map;
        for (const audit::Region& region : map.regions) {
            const bool owned = region.owner != audit::kNoOwner;
            printer.Write(Record("region")
                              .Add("start", region.start)
                              .Add("end", region.end)
                              .Add("size", region.Size())
                              .Add("kind", Word{audit::KindName(region.kind)})
                              .Add("owner", owned ? FieldValue(map.OwnerPath(region)) : Null{})
                              .Add("tag", region.tag != 0 ? FieldValue(std::uint64_t{region.tag}) : Null{})
                              .Add("blocks",
                                   audit::IsBlockKind(region.kind)
                                       ? FieldValue(BlockRange{region.firstBlock, region.lastBlock})
                                       : Null{})
                              .Add("flags", RegionFlags{region.flags}));
        }
    }
    printer.EndList();

    if (outcome) {
        const audit::ByteMap& map = outcome->map;
        const std::string text = audit::CoverageText(map);
        printer.Write(Record("coverage", Form::Both, "coverage")
                          .Add("referenced", map.coverage.referenced)
                          .Add("unreferenced", map.coverage.unreferenced)
                          .Add("past_end", map.coverage.pastEnd)
                          .Add("pad", map.coverage.pad)
                          .Add("unmapped", map.coverage.unmapped)
                          .Add("text", Cells{text}, Form::Tsv));
    } else {
        printer.Write(Record("coverage", Form::Json).Add("coverage", Null{}));
    }
    printer.Write(Record("end", Form::Json)
                      .Add("complete", outcome != nullptr && outcome->map.complete)
                      .Add("error", audit.failure.empty() ? FieldValue(Null{}) : std::string_view(audit.failure)));
}

} // namespace tagskop
