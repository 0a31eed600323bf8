#include "cli/tsv_columns.h"

#include "audit/map_text.h"

namespace tagskop {
namespace {

constexpr TsvColumn kFormat[] = {{"format"}, {"byte_order"}};
constexpr TsvColumn kSize[] = {{"size"}};
constexpr TsvColumn kIfd[] = {{"path"}, {"offset"}, {"entry_count"}, {"next"}, {"note"}};
// The values' meaning and the entry's own position follow the cells that
// scripts already read.
constexpr TsvColumn kEntry[] = {{"path"},  {"tag"},   {"hex"},    {"name"},    {"type_name"}, {"type"},
                                {"count"}, {"where"}, {"values"}, {"meaning"}, {"position"}};
constexpr TsvColumn kGeoKeys[] = {{"path"},
                                  {"version", true},
                                  {"revision", true},
                                  {"minor_revision", true},
                                  {"number_of_keys", true}};
constexpr TsvColumn kGeoKey[] = {{"path"},     {"id"},    {"name"},   {"name_1_0"},
                                 {"location"}, {"count"}, {"values"}, {"meaning"}};
constexpr TsvColumn kLink[] = {{"path"}, {"offset"}, {"reason"}};
constexpr TsvColumn kRegion[] = {{"start"}, {"end"}, {"size"}, {"kind"}, {"owner"}, {"tag"}, {"blocks"}, {"flags"}};
constexpr TsvColumn kCoverage[] = {{"text"}};
constexpr TsvColumn kFinding[] = {{"offset"}, {"severity"}, {"id"}, {"path"}, {"tag"}, {"text"}};
constexpr TsvColumn kBlocks[] = {{"path"}, {"decoded", true}, {"failed", true}, {"not_decodable", true}};
constexpr TsvColumn kSummary[] = {{"errors", true}, {"warnings", true}, {"notes", true}, {"profiles", true}};

// The TSV's lines: the tree's facts, the map's regions and coverage, the
// findings, the blocks decoded and their summary.
constexpr TsvLine kLines[] = {
    {"format", true, kFormat, ""},     {"size", true, kSize, ""},
    {"ifd", true, kIfd, ""},           {"entry", true, kEntry, ""},
    {"geokeys", true, kGeoKeys, ""},   {"geokey", true, kGeoKey, ""},
    {"link", true, kLink, ""},         {"region", false, kRegion, audit::kMapColumns},
    {"coverage", true, kCoverage, ""}, {"finding", false, kFinding, "offset\tseverity\tid\tpath\ttag\ttext"},
    {"blocks", true, kBlocks, ""},     {"summary", true, kSummary, ""},
};

} // namespace

const TsvLine* TsvLineOf(std::string_view kind)
{
    for (const TsvLine& line : kLines) {
        if (line.kind == kind)
            return &line;
    }
    return nullptr;
}

} // namespace tagskop
