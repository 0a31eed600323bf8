#include "audit/image_data.h"

#include "analysis/byte_order.h"
#include "anatomy/entry_values.h"
#include "anatomy/saturating.h"
#include "anatomy/tag_numbers.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tagskop::audit {

const anatomy::Entry* FindEntry(const anatomy::Ifd& ifd, std::uint16_t tag)
{
    for (const anatomy::Entry& entry : ifd.entries)
        if (entry.tag == tag)
            return &entry;
    return nullptr;
}

void ForEachBlock(AuditContext& context, const anatomy::Entry& offsets, const anatomy::Entry& sizes,
                  const std::function<bool(std::uint64_t, std::uint64_t, std::uint64_t)>& onBlock)
{
    if (!anatomy::IsUnsignedNumberType(offsets.type) || !anatomy::IsUnsignedNumberType(sizes.type))
        return;
    ValueCursor offsetCursor(context.file, context.fileSize, PlaceOf(offsets), context.budget);
    ValueCursor sizeCursor(context.file, context.fileSize, PlaceOf(sizes), context.budget);
    const ByteOrder order = context.header.order;
    for (std::uint64_t index = 0;; ++index) {
        const std::span<const std::uint8_t> offsetBytes = offsetCursor.Next();
        if (offsetBytes.empty())
            return;
        const std::span<const std::uint8_t> sizeBytes = sizeCursor.Next();
        if (sizeBytes.empty())
            return;
        if (!onBlock(index, LoadUnsigned(offsetBytes, order), LoadUnsigned(sizeBytes, order)))
            return;
    }
}

namespace {

// An entry that names blocks by offset and the entry that gives their sizes.
struct BlockTags {
    std::uint16_t offsets;
    std::uint16_t sizes;
    RegionKind kind;
    std::string_view block;  // in a sentence, one
    std::string_view blocks; // and many
};

using namespace anatomy::tag;

constexpr std::array<BlockTags, 4> kBlockTags{{
    {kStripOffsets, kStripByteCounts, RegionKind::Strips, "strip", "strips"},
    {kTileOffsets, kTileByteCounts, RegionKind::Tiles, "tile", "tiles"},
    {kFreeOffsets, kFreeByteCounts, RegionKind::Free, "free block", "free blocks"},
    {kJpegInterchangeFormat, kJpegInterchangeFormatLength, RegionKind::Jpeg, "JPEG stream", "JPEG streams"},
}};

// The bytes from the first strip or tile of an IFD to the end of the last.
struct DataSpan {
    std::uint64_t start = anatomy::kMaxU64;
    std::uint64_t end = 0;
};

// Adds a JPEG interchange stream to the map. Old-style JPEG files write one
// that encloses the IFD's strips or tiles; then only its parts before the
// first block and after the last are its own, and the blocks are not an
// overlap.
void AddJpegStream(MapBuilder& map, std::uint32_t owner, std::uint64_t start, std::uint64_t size, const DataSpan& data)
{
    const std::uint64_t end = anatomy::SaturatingAdd(start, size);
    if (data.start >= data.end || data.start < start || data.end > end) {
        map.Add({start, size, RegionKind::Jpeg, owner, kJpegInterchangeFormat, 0});
        return;
    }
    map.Add({start, data.start - start, RegionKind::Jpeg, owner, kJpegInterchangeFormat, 0});
    map.Add({data.end, end - data.end, RegionKind::Jpeg, owner, kJpegInterchangeFormat, 0});
}

void MapBlocks(AuditContext& context, const anatomy::Ifd& ifd, std::uint32_t owner, MapBuilder& map,
               const BlockTags& tags, const anatomy::Entry& offsets, const anatomy::Entry& sizes, DataSpan& data)
{
    std::uint64_t pastEnd = 0;
    std::uint64_t firstPastEnd = 0;
    std::uint64_t firstStart = 0, firstEnd = 0;
    ForEachBlock(context, offsets, sizes, [&](std::uint64_t index, std::uint64_t start, std::uint64_t size) {
        if (size == 0)
            return true;
        if (tags.kind == RegionKind::Jpeg) {
            AddJpegStream(map, owner, start, size, data);
        } else {
            map.Add({start, size, tags.kind, owner, tags.offsets, index});
            if (tags.kind != RegionKind::Free) {
                data.start = std::min(data.start, start);
                data.end = std::max(data.end, anatomy::SaturatingAdd(start, size));
            }
        }
        if (start > context.fileSize || size > context.fileSize - start) {
            if (pastEnd++ == 0) {
                firstPastEnd = index;
                firstStart = start;
                firstEnd = anatomy::SaturatingAdd(start, size);
            }
        }
        return true;
    });
    if (pastEnd == 0)
        return;
    const std::uint64_t blocks = std::min(offsets.count, sizes.count);
    const std::string of = " of " + TagLabel(tags.offsets, ifd.kind) + " in " + ifd.path;
    const std::string where = " past the end of the file (" + std::to_string(context.fileSize) + " bytes)";
    const std::string range = std::to_string(firstStart) + "-" + std::to_string(firstEnd);
    context.Report(FindingId::DataPastEnd, firstStart, ifd.path, tags.offsets,
                   blocks == 1 ? "The only " + std::string(tags.block) + of + " runs" + where + ", at " + range + "."
                               : "Of the " + std::to_string(blocks) + " " + std::string(tags.blocks) + of + ", "
                           + std::to_string(pastEnd) + (pastEnd == 1 ? " runs" : " run") + where + ", the first (block "
                           + std::to_string(firstPastEnd) + ") at " + range + ".");
}

// The first value of an entry that holds unsigned numbers; none for another type or no value.
std::optional<std::uint64_t> FirstNumber(AuditContext& context, const anatomy::Entry* entry)
{
    std::optional<std::uint64_t> first;
    if (entry)
        anatomy::ForEachUnsigned(
            context.file, context.header, *entry, context.fileSize, context.budget,
            [&](std::uint64_t, std::uint64_t value) { first = value; }, 1);
    return first;
}

// The bytes of an old-style JPEG table at start: a quantisation table
// (JPEGQTables, 519) of 64 bytes; a Huffman table (JPEGDCTables, 520,
// JPEGACTables, 521) of 16 counts and as many values as they add up to, or
// the counts alone where they do not lie whole in the file.
std::uint64_t JpegTableSize(AuditContext& context, std::uint16_t tag, std::uint64_t start)
{
    constexpr std::uint64_t kQuantisation = 64, kCounts = 16;
    if (tag == kJpegQTables)
        return kQuantisation;
    if (start > context.fileSize || context.fileSize - start < kCounts)
        return kCounts;
    std::array<std::uint8_t, kCounts> counts{};
    ReadZeroFilled(context.file, start, counts);
    std::uint64_t values = 0;
    for (const std::uint8_t count : counts)
        values += count;
    return kCounts + values;
}

// Maps each table that JPEGQTables, JPEGDCTables and JPEGACTables name by
// offset. Old-style JPEG files often write them inside the JPEG interchange
// stream (513, 514); there they are part of it and no region of their own.
void MapJpegTables(AuditContext& context, const anatomy::Ifd& ifd, std::uint32_t owner, MapBuilder& map)
{
    if (!FindEntry(ifd, kJpegQTables) && !FindEntry(ifd, kJpegDcTables) && !FindEntry(ifd, kJpegAcTables))
        return;
    const std::optional<std::uint64_t> streamStart = FirstNumber(context, FindEntry(ifd, kJpegInterchangeFormat));
    const std::optional<std::uint64_t> streamSize = FirstNumber(context, FindEntry(ifd, kJpegInterchangeFormatLength));
    const auto inStream = [&](std::uint64_t start, std::uint64_t size) {
        return streamStart && streamSize && start >= *streamStart && start - *streamStart <= *streamSize
            && size <= *streamSize - (start - *streamStart);
    };
    for (const std::uint16_t tag : {kJpegQTables, kJpegDcTables, kJpegAcTables}) {
        const anatomy::Entry* entry = FindEntry(ifd, tag);
        if (!entry || !anatomy::IsUnsignedNumberType(entry->type))
            continue;
        ValueCursor cursor(context.file, context.fileSize, PlaceOf(*entry), context.budget);
        for (std::span<const std::uint8_t> value = cursor.Next(); !value.empty(); value = cursor.Next()) {
            const std::uint64_t start = LoadUnsigned(value, context.header.order);
            const std::uint64_t size = JpegTableSize(context, tag, start);
            if (!inStream(start, size))
                map.Add({start, size, RegionKind::Jpeg, owner, tag, 0});
        }
    }
}

} // namespace

void MapImageData(AuditContext& context, const anatomy::Ifd& ifd, std::uint32_t owner, MapBuilder& map)
{
    if (ifd.kind == anatomy::IfdKind::Gps || ifd.kind == anatomy::IfdKind::Interop)
        return;
    DataSpan data;
    for (const BlockTags& tags : kBlockTags) {
        const anatomy::Entry* offsets = FindEntry(ifd, tags.offsets);
        const anatomy::Entry* sizes = FindEntry(ifd, tags.sizes);
        if (!offsets)
            continue;
        // The tags' labels are made only for a finding: most IFDs have none.
        const auto offsetsTag = [&] { return TagLabel(tags.offsets, ifd.kind); };
        const auto sizesTag = [&] { return TagLabel(tags.sizes, ifd.kind); };
        if (!sizes) {
            context.Report(FindingId::ByteCountsMissing, offsets->position, ifd.path, tags.offsets,
                           ifd.path + " has " + offsetsTag() + " but no " + sizesTag() + ": the sizes of its "
                               + std::string(tags.blocks) + " are unknown.");
            continue;
        }
        if (offsets->count != sizes->count)
            context.Report(FindingId::BlockCountsDiffer, sizes->position, ifd.path, tags.sizes,
                           offsetsTag() + " in " + ifd.path + " has " + Plural(offsets->count, "value", "values")
                               + " but " + sizesTag() + " has " + std::to_string(sizes->count) + ".");
        MapBlocks(context, ifd, owner, map, tags, *offsets, *sizes, data);
    }
    MapJpegTables(context, ifd, owner, map);
}

} // namespace tagskop::audit
