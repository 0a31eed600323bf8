#include "audit/cog_profile.h"

#include "analysis/byte_order.h"
#include "anatomy/entry_values.h"
#include "anatomy/saturating.h"
#include "anatomy/tag_numbers.h"
#include "anatomy/type_names.h"

#include <array>
#include <map>
#include <optional>
#include <utility>

namespace tagskop::audit {
namespace {

using namespace anatomy::tag;

// GDAL wants tiles and overviews in an image larger than 512 × 512, and
// calls an image untiled only where its blocks are whole rows wider than 1024.
constexpr std::uint64_t kSmallSide = 512;
constexpr std::uint64_t kWidestStrip = 1024;
constexpr std::uint64_t kClassicLimit = std::uint64_t{1} << 32;
// Blocks kept for the check of interleaved masks, of the whole file: 16 MiB.
constexpr std::uint64_t kMaxKeptBlocks = std::uint64_t{1} << 20;
// NewSubfileType's bits.
constexpr std::uint64_t kReduced = 1;
constexpr std::uint64_t kMask = 4;
// The bytes read around one block: its leader, and its last 4 bytes with the trailer.
constexpr std::uint64_t kBytesPerBlockCheck = 12;

// The first value of an entry of unsigned numbers: from its value field where
// it stands there, as it does for every tag read here in a real file.
std::optional<std::uint64_t> FirstValue(AuditContext& context, const anatomy::Entry* entry)
{
    if (!entry || entry->count == 0 || !anatomy::IsUnsignedNumberType(entry->type))
        return std::nullopt;
    if (entry->inField)
        return LoadUnsigned(std::span(entry->field.data(), *anatomy::TypeSize(entry->type)), context.header.order);
    std::optional<std::uint64_t> value;
    anatomy::ForEachUnsigned(
        context.file, context.header, *entry, context.fileSize, context.budget,
        [&](std::uint64_t, std::uint64_t first) { value = first; }, 1);
    return value;
}

// The entries of one IFD that the rules read, found in one pass.
struct ImageEntries {
    const anatomy::Entry* width = nullptr;
    const anatomy::Entry* length = nullptr;
    const anatomy::Entry* subfile = nullptr;
    const anatomy::Entry* rowsPerStrip = nullptr;
    const anatomy::Entry* tileWidth = nullptr;
    const anatomy::Entry* tileLength = nullptr;
    const anatomy::Entry* stripOffsets = nullptr;
    const anatomy::Entry* stripByteCounts = nullptr;
    const anatomy::Entry* tileOffsets = nullptr;
    const anatomy::Entry* tileByteCounts = nullptr;
    bool georeferenced = false;

    explicit ImageEntries(const anatomy::Ifd& ifd)
    {
        for (const anatomy::Entry& entry : ifd.entries) {
            const auto take = [&](const anatomy::Entry*& slot) { slot = slot ? slot : &entry; };
            switch (entry.tag) {
            case kImageWidth:
                take(width);
                break;
            case kImageLength:
                take(length);
                break;
            case kNewSubfileType:
                take(subfile);
                break;
            case kRowsPerStrip:
                take(rowsPerStrip);
                break;
            case kTileWidth:
                take(tileWidth);
                break;
            case kTileLength:
                take(tileLength);
                break;
            case kStripOffsets:
                take(stripOffsets);
                break;
            case kStripByteCounts:
                take(stripByteCounts);
                break;
            case kTileOffsets:
                take(tileOffsets);
                break;
            case kTileByteCounts:
                take(tileByteCounts);
                break;
            case kModelPixelScale:
            case kModelTiepoint:
            case kModelTransformation:
            case kGeoKeyDirectory:
            case kGeoDoubleParams:
            case kGeoAsciiParams:
                georeferenced = true;
                break;
            default:
                break;
            }
        }
    }
};

std::uint64_t BlocksAlong(std::uint64_t pixels, std::uint64_t block)
{
    return block == 0 ? 1 : pixels / block + (pixels % block != 0 ? 1 : 0);
}

// Whether a side of after pixels is 2 to 10 times smaller than one of
// before, as halving rounds up: 1001 pixels halve to 501.
bool ReducedTwoToTen(std::uint64_t before, std::uint64_t after)
{
    using anatomy::SaturatingAdd, anatomy::SaturatingMul;
    return SaturatingMul(after, 2) <= SaturatingAdd(before, 1) && SaturatingAdd(SaturatingMul(after, 10), 9) >= before;
}

std::string Number(std::uint64_t value)
{
    return std::to_string(value);
}

// The first block that broke a rule, and how many did.
struct BlockFault {
    std::uint64_t count = 0;
    std::uint64_t index = 0;
    std::uint64_t offset = 0;
    std::uint64_t found = 0; // what the leader said, or the mask's offset
    std::uint64_t wanted = 0;

    void Add(std::uint64_t blockIndex, std::uint64_t blockOffset, std::uint64_t foundValue = 0,
             std::uint64_t wantedValue = 0)
    {
        if (count++ == 0) {
            index = blockIndex;
            offset = blockOffset;
            found = foundValue;
            wanted = wantedValue;
        }
    }
};

struct Block {
    std::uint64_t offset;
    std::uint64_t size;
};

} // namespace

struct CogProfile::Image {
    std::string path;
    std::uint64_t ifd = 0;
    std::uint64_t width = 0;
    std::uint64_t length = 0;
    bool tiled = false;
    std::uint64_t blockWidth = 0;
    std::uint64_t blockLength = 0;
    std::uint64_t subfile = 0;
    bool georeferenced = false;
    std::uint64_t firstBlock = 0; // the offset of the first block not sparse; 0 for none
    std::vector<Block> blocks;    // of the first plane, kept only for the masks' check
    BlockFault order, leader, trailer;

    bool IsMask() const { return (subfile & kMask) != 0; }
    bool IsOverview() const { return (subfile & kReduced) != 0 && !IsMask(); }
    // Block (x, y) of index, x across.
    std::string BlockName(std::uint64_t index) const
    {
        const std::uint64_t across = BlocksAlong(width, blockWidth);
        return "block (" + Number(index % across) + ", " + Number(index / across) + ")";
    }
    std::string Size() const { return Number(width) + " × " + Number(length); }
};

CogProfile::CogProfile() = default;
CogProfile::~CogProfile() = default;

void CogProfile::OnIfd(AuditContext& context, const anatomy::Ifd& ifd)
{
    if (!structuralRead_) {
        structural_ = ReadGdalStructural(context.file, context.fileSize, context.header.size);
        structuralRead_ = true;
    }
    if (ifd.depth != 0 || ifd.kind != anatomy::IfdKind::Image || images_.size() == kMaxImages)
        return;
    const ImageEntries entries(ifd);
    Image image;
    image.path = ifd.path;
    image.ifd = ifd.offset;
    image.width = FirstValue(context, entries.width).value_or(0);
    image.length = FirstValue(context, entries.length).value_or(0);
    image.subfile = FirstValue(context, entries.subfile).value_or(0);
    image.tiled = entries.tileWidth != nullptr;
    if (image.tiled) {
        image.blockWidth = FirstValue(context, entries.tileWidth).value_or(0);
        image.blockLength = FirstValue(context, entries.tileLength).value_or(0);
    } else {
        image.blockWidth = image.width;
        image.blockLength =
            std::min(FirstValue(context, entries.rowsPerStrip).value_or(anatomy::kMaxU64), image.length);
    }
    image.georeferenced = entries.georeferenced;
    Walk(context, image.tiled ? entries.tileOffsets : entries.stripOffsets,
         image.tiled ? entries.tileByteCounts : entries.stripByteCounts, image);
    images_.push_back(std::move(image));
}

// Visits the blocks of the image's first plane, as GDAL's band 1 has them:
// finds the first that is not sparse and, where the structural metadata
// declares a layout of the blocks, checks each against it.
void CogProfile::Walk(AuditContext& context, const anatomy::Entry* offsets, const anatomy::Entry* sizes, Image& image)
{
    if (!offsets || !anatomy::IsUnsignedNumberType(offsets->type))
        return;
    const GdalStructural& layout = structural_;
    const bool check = layout.readable
        && (layout.blockOrderRowMajor || layout.blockLeaderSize || layout.blockTrailerRepeated
            || layout.maskInterleaved)
        && sizes && anatomy::IsUnsignedNumberType(sizes->type);
    if (!check) {
        // Only the first block that is not sparse is wanted, and it is nearly always the first.
        const std::optional<std::uint64_t> first = FirstValue(context, offsets);
        if (first && *first != 0) {
            image.firstBlock = *first;
            return;
        }
    }
    const std::uint64_t plane = anatomy::SaturatingMul(BlocksAlong(image.width, image.blockWidth),
                                                       BlocksAlong(image.length, image.blockLength));
    ValueCursor offsetCursor(context.file, context.fileSize, PlaceOf(*offsets, plane), context.budget);
    std::optional<ValueCursor> sizeCursor;
    if (check)
        sizeCursor.emplace(context.file, context.fileSize, PlaceOf(*sizes, plane), context.budget);
    const ByteOrder order = context.header.order;
    std::uint64_t last = 0;
    for (std::uint64_t index = 0;; ++index) {
        const std::span<const std::uint8_t> offsetBytes = offsetCursor.Next();
        if (offsetBytes.empty())
            return;
        const std::uint64_t offset = LoadUnsigned(offsetBytes, order);
        if (image.firstBlock == 0)
            image.firstBlock = offset;
        if (!check) {
            if (image.firstBlock != 0)
                return;
            continue;
        }
        const std::span<const std::uint8_t> sizeBytes = sizeCursor->Next();
        if (sizeBytes.empty())
            return;
        const std::uint64_t size = LoadUnsigned(sizeBytes, order);
        if (layout.maskInterleaved && blocksKept_ < kMaxKeptBlocks) {
            image.blocks.push_back({offset, size});
            ++blocksKept_;
        }
        if (offset != 0) {
            if (layout.blockOrderRowMajor && offset < last)
                image.order.Add(index, offset);
            if (context.budget.bytesLeft < kBytesPerBlockCheck) {
                context.budget.spent = true;
                return;
            }
            context.budget.bytesLeft -= kBytesPerBlockCheck;
            if (layout.blockLeaderSize) {
                std::array<std::uint8_t, 4> leader{};
                if (offset >= leader.size())
                    ReadZeroFilled(context.file, offset - leader.size(), leader);
                const std::uint64_t declared = LoadUnsigned(leader, ByteOrder::Little);
                if (declared != size)
                    image.leader.Add(index, offset, declared, size);
            }
            if (layout.blockTrailerRepeated && size >= 4) {
                std::array<std::uint8_t, 8> end{};
                ReadZeroFilled(context.file, anatomy::SaturatingAdd(offset, size - 4), end);
                if (!std::equal(end.begin(), end.begin() + 4, end.begin() + 4))
                    image.trailer.Add(index, offset);
            }
        }
        last = offset;
    }
}

std::vector<std::string> CogProfile::Finish(AuditContext& context, const ByteMap& map)
{
    if (images_.empty())
        return {};
    bool failed = false;
    // A finding's text is made only where findings are reported: without
    // --profile only whether the file meets the profile is wanted.
    const auto report = [&](FindingId id, std::uint64_t offset, const std::string& path,
                            std::optional<std::uint16_t> tag, const auto& text) {
        failed = failed || KindOf(id).severity == Severity::Error;
        if (context.sink)
            context.Report(id, offset, path, tag, text());
    };
    const Image& main = images_.front();
    const std::uint64_t headerSize = context.header.size;

    if (!context.Big() && context.fileSize > kClassicLimit)
        report(FindingId::CogBigTiff, 0, "", std::nullopt, [&] {
            return std::string(
                "The file is " + Number(context.fileSize)
                + " bytes, beyond the 4 GiB that a classic TIFF's offsets reach: a larger file is a BigTIFF.");
        });
    if (structural_.present && !structural_.readable)
        report(FindingId::CogStructuralMetadata, headerSize, "", std::nullopt, [&] {
            return std::string(
                "GDAL's structural metadata after the header does not give its size as six digits and \" bytes\", "
                "or runs past the end of the file.");
        });
    if (structural_.knownIncompatibleEdition)
        report(FindingId::CogIncompatibleEdition, headerSize, "", std::nullopt, [&] {
            return std::string(
                "GDAL's structural metadata declares KNOWN_INCOMPATIBLE_EDITION=YES: the file was changed after it "
                "was written, and its layout may no longer be the one declared.");
        });
    if (main.ifd != 8 && main.ifd != 16 && (!structural_.present || structural_.readable)) {
        const std::uint64_t expected = structural_.readable ? structural_.end : headerSize;
        if (main.ifd != expected)
            report(FindingId::CogIfdOffset, main.ifd, main.path, std::nullopt, [&] {
                return std::string(main.path + " lies at " + Number(main.ifd)
                                   + "; the full-resolution image's IFD comes first, at " + Number(expected)
                                   + (structural_.readable ? ", right after the header and GDAL's structural metadata."
                                                           : ", right after the header."));
            });
    }

    // The full-resolution image, then its overviews, each smaller than the one before.
    std::vector<const Image*> levels{&main};
    for (std::size_t i = 1; i < images_.size(); ++i)
        if (images_[i].IsOverview())
            levels.push_back(&images_[i]);
    const bool large = main.width > kSmallSide || main.length > kSmallSide;
    if (large && levels.size() == 1)
        report(FindingId::CogNoOverviews, main.ifd, main.path, std::nullopt, [&] {
            return std::string(main.path + " is " + main.Size()
                               + " pixels, larger than 512 × 512, and has no overviews.");
        });
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const Image& level = *levels[i];
        const Image& before = *levels[i - 1];
        if (level.width > before.width || level.length > before.length)
            report(FindingId::CogOverviewLarger, level.ifd, level.path, std::nullopt, [&] {
                return std::string("The overview " + level.path + " is " + level.Size() + " pixels, larger than the "
                                   + before.Size() + " of " + before.path + " before it.");
            });
        else if (!ReducedTwoToTen(before.width, level.width) || !ReducedTwoToTen(before.length, level.length))
            report(FindingId::CogOverviewReduction, level.ifd, level.path, std::nullopt, [&] {
                return std::string("The overview " + level.path + " is " + level.Size() + " pixels against the "
                                   + before.Size() + " of " + before.path
                                   + " before it: each overview is 2 to 10 times smaller.");
            });
        if (level.ifd < before.ifd)
            report(FindingId::CogIfdOrder, level.ifd, level.path, std::nullopt, [&] {
                return std::string("The overview " + level.path + " lies at " + Number(level.ifd)
                                   + ", before the IFD of " + before.path + " at " + Number(before.ifd)
                                   + ": overviews' IFDs follow in order.");
            });
    }

    // Every image tiled; GDAL calls untiled only a wide one.
    for (const Image& image : images_) {
        const bool first = &image == &main;
        if (!first && !image.IsOverview() && !image.IsMask())
            continue;
        if (!image.IsMask() && (!first || large) && image.blockWidth == image.width && image.width > kWidestStrip)
            report(FindingId::CogNotTiled, image.ifd, image.path, std::nullopt, [&] {
                return std::string(image.path + " is " + image.Size() + " pixels in "
                                   + (image.tiled ? "tiles as wide as the image" : "strips")
                                   + ": an image larger than 512 × 512, and every overview, is tiled.");
            });
        else if (!image.tiled)
            report(FindingId::CogStrips, image.ifd, image.path, std::nullopt, [&] {
                return std::string(image.path
                                   + " is in strips, not tiles: every image of a cloud-optimised file is tiled.");
            });
        if (!first && image.georeferenced)
            report(FindingId::CogGeoreferenceOverview, image.ifd, image.path, std::nullopt, [&] {
                return std::string(image.path + (image.IsMask() ? ", a mask," : ", an overview,")
                                   + " holds georeferencing tags, which only the full-resolution image holds.");
            });
    }

    // The image data: the smallest overview's first, the full image's last,
    // and every IFD before them.
    bool dataBeforeIfd = false;
    const Image& smallest = *levels.back();
    if (smallest.firstBlock != 0 && smallest.firstBlock < smallest.ifd) {
        dataBeforeIfd = true;
        report(FindingId::CogDataBeforeIfd, smallest.firstBlock, smallest.path, std::nullopt, [&] {
            return std::string("The first block of " + smallest.path + " lies at " + Number(smallest.firstBlock)
                               + ", before its IFD at " + Number(smallest.ifd)
                               + ": the IFDs come before the image data.");
        });
    }
    for (std::size_t i = levels.size() - 1; i > 0; --i) {
        const Image& level = *levels[i - 1];
        const Image& after = *levels[i];
        if (level.firstBlock != 0 && level.firstBlock < after.firstBlock)
            report(FindingId::CogDataOrder, level.firstBlock, level.path, std::nullopt, [&] {
                return std::string("The first block of " + level.path + " lies at " + Number(level.firstBlock)
                                   + ", before that of " + after.path + " at " + Number(after.firstBlock)
                                   + ": the data of the smaller image comes first.");
            });
    }
    if (!dataBeforeIfd) {
        const Region* firstData = nullptr;
        const Region* firstLate = nullptr;
        std::uint64_t late = 0;
        for (const Region& region : map.regions) {
            if (!firstData && (region.kind == RegionKind::Strips || region.kind == RegionKind::Tiles))
                firstData = &region;
            else if (firstData && region.kind == RegionKind::Ifd && region.start > firstData->start && late++ == 0)
                firstLate = &region;
        }
        if (firstLate)
            report(FindingId::CogIfdAfterData, firstLate->start, std::string(map.OwnerPath(*firstLate)), std::nullopt,
                   [&] {
                       return std::string(
                           std::string(map.OwnerPath(*firstLate)) + " lies at " + Number(firstLate->start)
                           + (late > 1 ? " (and " + Plural(late - 1, "IFD more", "IFDs more") + " after it)" : "")
                           + ", after the first image data at " + Number(firstData->start)
                           + ": every IFD comes before the image data.");
                   });
    }

    // The blocks against the layout that the structural metadata declares.
    for (const Image& image : images_) {
        if (image.order.count)
            report(FindingId::CogBlockOrder, image.order.offset, image.path, std::nullopt, [&] {
                return std::string(
                    "The " + image.BlockName(image.order.index) + " of " + image.path + " lies at "
                    + Number(image.order.offset) + ", before the block before it, "
                    + (image.order.count > 1 ? "and so do " + Number(image.order.count - 1) + " more, " : "")
                    + "although GDAL's structural metadata declares BLOCK_ORDER=ROW_MAJOR.");
            });
        if (image.leader.count)
            report(FindingId::CogBlockLeader, image.leader.offset, image.path, std::nullopt, [&] {
                return "The 4 bytes before " + image.BlockName(image.leader.index) + " of " + image.path + " say "
                    + Number(image.leader.found) + " where its byte count is " + Number(image.leader.wanted)
                    + (image.leader.count > 1 ? ", and " + Number(image.leader.count - 1) + " more blocks' differ" : "")
                    + ", although GDAL's structural metadata declares BLOCK_LEADER=SIZE_AS_UINT4.";
            });
        if (image.trailer.count)
            report(FindingId::CogBlockTrailer, image.trailer.offset, image.path, std::nullopt, [&] {
                return "The 4 bytes after " + image.BlockName(image.trailer.index) + " of " + image.path
                    + " do not repeat its last 4"
                    + (image.trailer.count > 1 ? ", nor do " + Number(image.trailer.count - 1) + " more blocks'" : "")
                    + ", although GDAL's structural metadata declares BLOCK_TRAILER=LAST_4_BYTES_REPEATED.";
            });
    }
    if (structural_.maskInterleaved) {
        std::map<std::pair<std::uint64_t, std::uint64_t>, const Image*> imagery;
        for (const Image& image : images_)
            if (!image.IsMask() && (&image == &main || image.IsOverview()))
                imagery.emplace(std::pair(image.width, image.length), &image);
        const std::uint64_t besides =
            (structural_.blockLeaderSize ? 4 : 0) + (structural_.blockTrailerRepeated ? 4 : 0);
        for (std::size_t i = 1; i < images_.size(); ++i) {
            const Image& mask = images_[i];
            const auto found = mask.IsMask() ? imagery.find({mask.width, mask.length}) : imagery.end();
            if (found == imagery.end())
                continue;
            const Image& of = *found->second;
            if (mask.blockWidth != of.blockWidth || mask.blockLength != of.blockLength) {
                report(FindingId::CogMaskInterleaving, mask.ifd, mask.path, std::nullopt, [&] {
                    return std::string(
                        "The mask " + mask.path + " has blocks of " + Number(mask.blockWidth) + " × "
                        + Number(mask.blockLength) + " pixels, its image " + of.path + " of " + Number(of.blockWidth)
                        + " × " + Number(of.blockLength)
                        + ", although GDAL's structural metadata declares MASK_INTERLEAVED_WITH_IMAGERY=YES.");
                });
                continue;
            }
            BlockFault fault;
            for (std::size_t b = 0; b < std::min(mask.blocks.size(), of.blocks.size()); ++b) {
                const Block& block = of.blocks[b];
                const std::uint64_t expected =
                    anatomy::SaturatingAdd(anatomy::SaturatingAdd(block.offset, block.size), besides);
                if (block.offset != 0 && mask.blocks[b].offset != 0 && mask.blocks[b].offset != expected)
                    fault.Add(b, mask.blocks[b].offset, mask.blocks[b].offset, expected);
            }
            if (fault.count)
                report(FindingId::CogMaskInterleaving, fault.offset, mask.path, std::nullopt, [&] {
                    return std::string(
                        "The " + mask.BlockName(fault.index) + " of the mask " + mask.path + " lies at "
                        + Number(fault.found) + ", not at " + Number(fault.wanted) + " right after that of " + of.path
                        + (fault.count > 1 ? ", and " + Number(fault.count - 1) + " more blocks not" : "")
                        + ", although GDAL's structural metadata declares MASK_INTERLEAVED_WITH_IMAGERY=YES.");
                });
        }
    }
    if (failed)
        return {};
    return {"cog"};
}

} // namespace tagskop::audit
