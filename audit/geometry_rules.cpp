// How an image is stored: the tags that say its size and where its data
// lies, strips or tiles, and their count against the grid they make.
#include "anatomy/saturating.h"
#include "anatomy/tag_numbers.h"
#include "audit/image_rule_parts.h"

#include <tuple>

namespace tagskop::audit {
namespace {

using anatomy::SaturatingMul;

using namespace anatomy::tag;

void Missing(const AuditContext& context, const ImageFacts& facts, std::uint16_t tag, const std::string& why)
{
    context.Report(FindingId::TagMissing, facts.offset, facts.path, tag,
                   facts.path + " has no " + Label(tag) + ", " + why);
}

// tag-missing for the tags every image needs, and for offsets whose byte
// counts stand alone (byte counts without offsets are byte-counts-missing's).
void CheckRequired(const AuditContext& context, const ImageFacts& facts)
{
    if (facts.stripByteCounts && !facts.stripOffsets)
        Missing(context, facts, kStripOffsets, "though it has StripByteCounts (279): its strips cannot be found.");
    if (facts.tileByteCounts && !facts.tileOffsets)
        Missing(context, facts, kTileOffsets, "though it has TileByteCounts (325): its tiles cannot be found.");
    if (facts.Tiled() && !facts.tileWidth)
        Missing(context, facts, kTileWidth, "which tiles need: their grid is unknown.");
    if (facts.TileGrid() && !facts.tileLength)
        Missing(context, facts, kTileLength, "which tiles need: their grid is unknown.");
    // A JPEG interchange stream alone gives its size and colours itself; an
    // IFD of no image data is no-image-data's fault alone.
    if (facts.JpegStreamOnly() || !facts.HasImageData())
        return;
    if (!facts.imageWidth)
        Missing(context, facts, kImageWidth, "which every image needs; libtiff refuses the IFD (MissingRequired).");
    if (!facts.imageLength)
        Missing(context, facts, kImageLength, "which every image needs; libtiff refuses the IFD (MissingRequired).");
    if (!facts.photometric)
        Missing(context, facts, kPhotometric,
                "which every image needs: TIFF 6.0 gives it no default, and libtiff guesses the colours from "
                "the other tags.");
}

// zero-dimension, for each tag of 0. Returns whether none is 0.
bool CheckNonZero(const AuditContext& context, const ImageFacts& facts)
{
    struct Dimension {
        const std::optional<FactEntry>* fact;
        std::uint16_t tag;
        const char* consequence;
    };
    const Dimension dimensions[] = {
        {&facts.imageWidth, kImageWidth, "the image has no pixels"},
        {&facts.imageLength, kImageLength, "the image has no pixels"},
        {&facts.samplesPerPixel, kSamplesPerPixel, "a pixel has no samples"},
        {&facts.rowsPerStrip, kRowsPerStrip, "no strip holds a row"},
        {&facts.tileWidth, kTileWidth, "a tile has no pixels"},
        {&facts.tileLength, kTileLength, "a tile has no pixels"},
    };
    bool none = true;
    for (const Dimension& dimension : dimensions) {
        if (ImageFacts::Value(*dimension.fact) != std::uint64_t{0})
            continue;
        none = false;
        context.Report(FindingId::ZeroDimension, (*dimension.fact)->entry.position, facts.path, dimension.tag,
                       Label(dimension.tag) + " in " + facts.path + " is 0: " + dimension.consequence + ".");
    }
    return none;
}

void CheckTileSize(const AuditContext& context, const ImageFacts& facts)
{
    constexpr std::uint64_t kTileMultiple = 16;
    for (const auto& [fact, tag, side] :
         {std::tuple{&facts.tileWidth, kTileWidth, "width"}, std::tuple{&facts.tileLength, kTileLength, "length"}}) {
        const std::optional<std::uint64_t> value = ImageFacts::Value(*fact);
        if (!value || *value % kTileMultiple == 0)
            continue;
        context.Report(FindingId::TileSize, (*fact)->entry.position, facts.path, tag,
                       Label(tag) + " in " + facts.path + " is " + std::to_string(*value)
                           + ", not a multiple of 16 as a tile's " + side + " must be (libtiff: \"Nonstandard tile "
                           + side + "\").");
    }
}

// The planes in words, for a planar image: " in 3 planes (PlanarConfiguration 2)".
std::string PlanesText(const ImageFacts& facts)
{
    return facts.Planes() > 1 ? " in " + std::to_string(facts.Planes()) + " planes (PlanarConfiguration 2)" : "";
}

void ReportGrid(const AuditContext& context, const ImageFacts& facts, const FactEntry& offsets, bool tiles,
                std::uint64_t wanted, const std::string& grid)
{
    const std::uint64_t count = offsets.entry.count;
    if (count == wanted)
        return;
    const bool fewer = count < wanted;
    const char* block = tiles ? "tile" : "strip";
    const char* blocks = tiles ? "tiles" : "strips";
    context.Report(fewer ? FindingId::BlockCountGrid : FindingId::BlockCountExtra, offsets.entry.position, facts.path,
                   offsets.entry.tag,
                   facts.path + " has " + Plural(count, block, blocks) + " in " + Label(offsets.entry.tag)
                       + (fewer ? ", fewer than the " : ", more than the ") + std::to_string(wanted) + " that " + grid
                       + PlanesText(facts) + (fewer ? " needs." : " needs; the rest are not image data."));
}

void CheckGrid(const AuditContext& context, const ImageFacts& facts)
{
    const std::optional<std::uint64_t> width = ImageFacts::Value(facts.imageWidth);
    const std::optional<std::uint64_t> length = ImageFacts::Value(facts.imageLength);
    const std::optional<FactEntry>& offsets = facts.BlockOffsets();
    if (!offsets || !length || facts.Planes() == 0 || (facts.Stripped() && facts.Tiled()))
        return;
    if (!facts.TileGrid()) {
        const std::uint64_t rows = facts.RowsPerStrip();
        const std::uint64_t wanted = SaturatingMul(CeilDiv(*length, rows), facts.Planes());
        const std::string rowsText = ImageFacts::Value(facts.rowsPerStrip)
            ? std::to_string(rows)
            : std::to_string(rows) + " (the default, 2^32-1, where it is absent)";
        ReportGrid(context, facts, *offsets, false, wanted,
                   "an ImageLength (257) of " + std::to_string(*length) + " in strips of RowsPerStrip (278) "
                       + rowsText);
        return;
    }
    const std::optional<std::uint64_t> tileWidth = ImageFacts::Value(facts.tileWidth);
    const std::optional<std::uint64_t> tileLength = ImageFacts::Value(facts.tileLength);
    if (!width || !tileWidth || !tileLength)
        return;
    const std::uint64_t across = CeilDiv(*width, *tileWidth), down = CeilDiv(*length, *tileLength);
    ReportGrid(context, facts, *offsets, true, SaturatingMul(SaturatingMul(across, down), facts.Planes()),
               "an image of " + std::to_string(*width) + " x " + std::to_string(*length) + " in tiles of "
                   + std::to_string(*tileWidth) + " x " + std::to_string(*tileLength) + " (" + std::to_string(across)
                   + " across, " + std::to_string(down) + " down)");
}

} // namespace

void CheckGeometry(const AuditContext& context, const ImageFacts& facts)
{
    if (facts.Stripped() && facts.Tiled()) {
        const FactEntry& tiles = facts.tileOffsets ? *facts.tileOffsets : *facts.tileByteCounts;
        context.Report(FindingId::StripsAndTiles, tiles.entry.position, facts.path, tiles.entry.tag,
                       facts.path + " holds both strips ("
                           + Label(facts.stripOffsets ? kStripOffsets : kStripByteCounts) + ") and tiles ("
                           + Label(tiles.entry.tag) + "); an image is stored as the one or the other.");
    } else if (!facts.HasImageData()) {
        context.Report(FindingId::NoImageData, facts.offset, facts.path, std::nullopt,
                       facts.path + " has neither StripOffsets (273) nor TileOffsets (324): it holds no image data.");
    }
    CheckRequired(context, facts);
    const bool nonZero = CheckNonZero(context, facts);
    CheckTileSize(context, facts);
    if (nonZero)
        CheckGrid(context, facts);
}

} // namespace tagskop::audit
