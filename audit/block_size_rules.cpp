// The byte counts of uncompressed strips and tiles against the rows they hold.
#include "anatomy/entry_values.h"
#include "anatomy/saturating.h"
#include "audit/image_rule_parts.h"

#include <algorithm>

namespace tagskop::audit {
namespace {

using anatomy::kMaxU64;
using anatomy::SaturatingMul;

constexpr std::uint64_t kYCbCr = 6;

// Bytes of one row of width pixels of samples samples of bits bits each,
// rounded up to a whole byte as rows are; none where it overflows.
std::optional<std::uint64_t> RowBytes(std::uint64_t width, std::uint64_t bits, std::uint64_t samples)
{
    const std::uint64_t rowBits = SaturatingMul(SaturatingMul(width, bits), samples);
    if (rowBits == kMaxU64)
        return std::nullopt;
    return CeilDiv(rowBits, 8);
}

} // namespace

void CheckBlockSizes(AuditContext& context, const ImageFacts& facts)
{
    // YCbCr's subsampled rows, and data whose samples differ in size, are sized otherwise.
    if (facts.Compression() != 1 || facts.Photometric() == kYCbCr || facts.bitsDifferAt)
        return;
    if (facts.Tiled() && facts.Stripped())
        return;
    const bool tiled = facts.TileGrid();
    const std::optional<FactEntry>& sizes = facts.BlockByteCounts();
    const std::optional<std::uint64_t> width = ImageFacts::Value(facts.imageWidth);
    const std::optional<std::uint64_t> length = ImageFacts::Value(facts.imageLength);
    const std::uint64_t samplesInRow = facts.PlanarConfiguration() == 2 ? 1 : facts.SamplesPerPixel();
    if (!sizes || !width || !length || *width == 0 || *length == 0 || samplesInRow == 0 || facts.BitsPerSample() == 0)
        return;

    // Every tile holds whole tiles' rows; a strip holds RowsPerStrip rows,
    // the last of each plane what is left of the image.
    std::uint64_t blockWidth = *width, blockRows = facts.RowsPerStrip(), perPlane = 0;
    if (tiled) {
        if (!ImageFacts::Value(facts.tileWidth) || !ImageFacts::Value(facts.tileLength))
            return;
        blockWidth = *ImageFacts::Value(facts.tileWidth);
        blockRows = *ImageFacts::Value(facts.tileLength);
    } else {
        if (blockRows == 0)
            return;
        perPlane = CeilDiv(*length, blockRows);
    }
    const std::optional<std::uint64_t> rowBytes = RowBytes(blockWidth, facts.BitsPerSample(), samplesInRow);
    if (!rowBytes || *rowBytes == 0)
        return;
    const auto rowsOf = [&](std::uint64_t index) -> std::uint64_t {
        if (tiled)
            return blockRows;
        const std::uint64_t first = (index % perPlane) * blockRows;
        return std::min(blockRows, *length - first);
    };

    std::uint64_t shortBlocks = 0, firstShort = 0, firstSize = 0;
    anatomy::ForEachUnsigned(context.file, context.header, sizes->entry, context.fileSize, context.budget,
                             [&](std::uint64_t index, std::uint64_t size) {
                                 if (!tiled && index >= SaturatingMul(perPlane, facts.Planes()))
                                     return;
                                 if (size >= SaturatingMul(rowsOf(index), *rowBytes))
                                     return;
                                 if (shortBlocks++ == 0) {
                                     firstShort = index;
                                     firstSize = size;
                                 }
                             });
    if (shortBlocks == 0)
        return;
    const char* block = tiled ? "tile" : "strip";
    const std::uint64_t rows = rowsOf(firstShort);
    context.Report(FindingId::BlockSizeUncompressed, anatomy::ValuePosition(context.header, sizes->entry, firstShort),
                   facts.path, sizes->entry.tag,
                   "Of the " + std::to_string(sizes->entry.count) + " uncompressed " + block + "s of " + facts.path
                       + ", " + std::to_string(shortBlocks) + (shortBlocks == 1 ? " is" : " are")
                       + " shorter than its rows, the first (" + block + " " + std::to_string(firstShort) + ") of "
                       + Plural(firstSize, "byte", "bytes") + " in " + Label(sizes->entry.tag) + " for "
                       + Plural(rows, "row", "rows") + " of " + Plural(*rowBytes, "byte", "bytes") + " ("
                       + std::to_string(SaturatingMul(rows, *rowBytes)) + ").");
}

} // namespace tagskop::audit
