#include "decode/decode_pass.h"

#include "anatomy/enumerations.h"
#include "anatomy/saturating.h"
#include "anatomy/tag_numbers.h"
#include "audit/audit_context.h"
#include "audit/finding_cap.h"
#include "audit/image_data.h"
#include "decode/jpeg_stream.h"
#include "decode/libtiff_file.h"
#include "decode/stored_checksum.h"
#include "decode/stream_end.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace tagskop::decode {
namespace {

using namespace anatomy::tag;
using audit::FindingId;

// Compression numbers as TIFF stores them.
enum Compression : std::uint16_t {
    kUncompressed = 1,
    kLzw = 5,
    kJpeg = 7,
    kAdobeDeflate = 8,
    kPackBits = 32773,
    kDeflate = 32946,
};

// Whether libtiff's reason says that the stored stream ran out before the
// rows were full (its codecs' own words), rather than that it is wrong.
bool StreamRanOut(std::string_view reason)
{
    for (const std::string_view words : {"Not enough data", "Read error", "Premature", "not terminated", "truncated"})
        if (reason.find(words) != std::string_view::npos)
            return true;
    return false;
}

// A codec's warning that it filled in rows the stream does not hold
// (data-short), or passed over data it could not decode (data-undecodable),
// for a block that libtiff then counts as decoded; nullopt for another.
std::optional<FindingId> RepairOf(std::string_view warning)
{
    if (warning.find("Premature") != std::string_view::npos)
        return FindingId::DataShort;
    if (warning.find("Corrupt JPEG data") != std::string_view::npos)
        return FindingId::DataUndecodable;
    return std::nullopt;
}

std::string CompressionLabel(std::uint16_t compression)
{
    const std::string_view name = anatomy::EnumName(anatomy::EnumerationOf(kCompression), compression);
    return "compression " + std::to_string(compression) + (name.empty() ? "" : " (" + std::string(name) + ")");
}

class BlockDecoder final : public anatomy::StructureVisitor {
public:
    BlockDecoder(ByteSource& structure, ByteSource& data, std::uint64_t fileSize, audit::FindingSink& sink)
        : context_{structure, fileSize, {}, audit::ReadBudget::ForFile(fileSize), &sink}, data_(data),
          blocksLeft_(fileSize), bytesLeft_(anatomy::SaturatingAdd(fileSize * kDecodedPerByte, kDecodedBesides))
    {
        if (fileSize > anatomy::kMaxU64 / kDecodedPerByte)
            bytesLeft_ = anatomy::kMaxU64;
    }

    void OnHeader(const anatomy::StructureHeader& header) override { context_.header = header; }

    void OnIfd(const anatomy::Ifd& ifd) override
    {
        if (ifd.kind != anatomy::IfdKind::Image)
            return;
        const bool blocks = audit::FindEntry(ifd, kStripOffsets) || audit::FindEntry(ifd, kTileOffsets);
        const anatomy::Entry* stream = audit::FindEntry(ifd, kJpegInterchangeFormat);
        if (!blocks && !stream)
            return;
        IfdBlockTally tally{ifd.path};
        if (blocks)
            DecodeImage(ifd, tally);
        else
            DecodeThumbnail(ifd, *stream, tally);
        tallies_.push_back(std::move(tally));
    }

    // After the structure: the blocks the file's bound left out.
    void Finish()
    {
        if (leftOut_ > 0)
            context_.Report(FindingId::DecodeLimit, 0, "", std::nullopt,
                            "The blocks of this file would decode beyond what is decoded of one file (a block for "
                            "each of its bytes, and "
                                + std::to_string(kDecodedPerByte)
                                + " decoded bytes for each of them and 1 GiB besides); "
                                + audit::Plural(leftOut_, "block was", "blocks were") + " not decoded.");
    }

    std::vector<IfdBlockTally> Tallies() { return std::move(tallies_); }

private:
    // What a block's sentences need.
    struct Block {
        const anatomy::Ifd& ifd;
        std::uint16_t tag;
        std::uint64_t index;
        std::uint64_t offset;
        std::uint64_t size;

        std::string Name() const
        {
            const std::string_view kind = tag == kTileOffsets ? "Tile " : tag == kStripOffsets ? "Strip " : "";
            const std::string where =
                " (at " + std::to_string(offset) + ", " + audit::Plural(size, "byte", "bytes") + ")";
            if (kind.empty())
                return "The JPEG stream of " + ifd.path + where;
            return std::string(kind) + std::to_string(index) + " of " + ifd.path + where;
        }
    };

    void Report(FindingId id, const Block& block, std::string text) const
    {
        context_.Report(id, block.offset, block.ifd.path, block.tag, std::move(text));
    }

    // libtiff's handle, opened at the first IFD that needs it; nullptr once
    // libtiff has refused the file.
    LibtiffFile* Libtiff(const anatomy::Ifd& ifd)
    {
        if (!libtiff_ && !refused_) {
            std::string reason;
            libtiff_ = LibtiffFile::Open(data_, context_.fileSize, reason);
            if (!libtiff_) {
                refused_ = true;
                context_.Report(FindingId::DataUnreadable, ifd.offset, ifd.path, std::nullopt,
                                "The file cannot be opened by libtiff to decode its blocks: " + reason + ".");
            }
        }
        return libtiff_.get();
    }

    void DecodeImage(const anatomy::Ifd& ifd, IfdBlockTally& tally)
    {
        LibtiffFile* libtiff = Libtiff(ifd);
        if (!libtiff)
            return;
        std::string reason;
        const std::optional<BlockGeometry> geometry = libtiff->GoTo(ifd.offset, reason);
        if (!geometry) {
            context_.Report(FindingId::DataUnreadable, ifd.offset, ifd.path, std::nullopt,
                            ifd.path + " at " + std::to_string(ifd.offset)
                                + " cannot be read by libtiff to decode its blocks: " + reason + ".");
            return;
        }
        const std::uint16_t offsetsTag = geometry->tiled ? kTileOffsets : kStripOffsets;
        const anatomy::Entry* offsets = audit::FindEntry(ifd, offsetsTag);
        const anatomy::Entry* sizes = audit::FindEntry(ifd, geometry->tiled ? kTileByteCounts : kStripByteCounts);
        if (!offsets || !sizes)
            return;
        std::uint64_t unsupported = 0;
        std::optional<Block> first;
        audit::ForEachBlock(context_, *offsets, *sizes,
                            [&](std::uint64_t index, std::uint64_t offset, std::uint64_t size) {
                                // Blocks beyond the geometry's are no part of the image.
                                if (index >= geometry->blocks)
                                    return false;
                                const Block block{ifd, offsetsTag, index, offset, size};
                                if (!geometry->codecConfigured) {
                                    if (unsupported++ == 0)
                                        first.emplace(block);
                                    return true;
                                }
                                DecodeBlock(*libtiff, *geometry, block, tally);
                                return true;
                            });
        if (unsupported > 0) {
            tally.notDecodable += unsupported;
            const std::string_view blocks = geometry->tiled ? "tile" : "strip";
            Report(FindingId::CompressionUnsupported, *first,
                   "The " + audit::Plural(unsupported, std::string(blocks), std::string(blocks) + "s") + " of "
                       + ifd.path + " are stored with " + CompressionLabel(geometry->compression)
                       + ", which this build does not decode.");
        }
    }

    // Takes a block's decoded bytes from the file's bound; false once it is spent.
    bool Charge(std::uint64_t decodedSize)
    {
        if (blocksLeft_ == 0 || decodedSize > bytesLeft_) {
            blocksLeft_ = 0;
            ++leftOut_;
            return false;
        }
        --blocksLeft_;
        bytesLeft_ -= decodedSize;
        return true;
    }

    // Room for size decoded bytes, reused from block to block.
    std::span<std::uint8_t> DecodedBuffer(std::uint64_t size)
    {
        if (decoded_.size() < size)
            decoded_.resize(size);
        return {decoded_.data(), size};
    }

    void DecodeBlock(LibtiffFile& libtiff, const BlockGeometry& geometry, const Block& block, IfdBlockTally& tally)
    {
        const std::uint64_t decodedSize = libtiff.DecodedSize(block.index);
        if (decodedSize > kMaxBlockBytes) {
            ++tally.notDecodable;
            Report(FindingId::BlockTooLarge, block,
                   block.Name() + " decodes to " + std::to_string(decodedSize) + " bytes, more than the "
                       + std::to_string(kMaxBlockBytes) + " decoded of one block; it is not decoded.");
            return;
        }
        if (!Charge(decodedSize)) {
            ++tally.notDecodable;
            return;
        }
        // libtiff reads an uncompressed block's rows whatever its byte count says.
        if (geometry.compression == kUncompressed && block.size < decodedSize) {
            ++tally.failed;
            Report(FindingId::DataShort, block,
                   block.Name() + " holds fewer than the " + std::to_string(decodedSize)
                       + " bytes its rows need, uncompressed.");
            return;
        }
        const BlockOutcome outcome = libtiff.Decode(block.index, DecodedBuffer(decodedSize));
        if (!outcome.ok) {
            ++tally.failed;
            const std::string more = outcome.moreErrors ? " (and " + std::to_string(outcome.moreErrors)
                    + (outcome.moreErrors == 1 ? " more error)" : " more errors)")
                                                        : "";
            const bool deflate = geometry.compression == kAdobeDeflate || geometry.compression == kDeflate;
            if (StreamRanOut(outcome.reason) || (deflate && DeflateRunsOut(StoredBytes(block), decodedSize)))
                Report(FindingId::DataShort, block,
                       block.Name() + " decodes to fewer than the " + std::to_string(decodedSize)
                           + " bytes its rows need: " + outcome.reason + more + ".");
            else
                Report(FindingId::DataUndecodable, block,
                       block.Name() + " does not decode: " + outcome.reason + more + ".");
            return;
        }
        if (const std::optional<FindingId> repaired = RepairOf(outcome.warning)) {
            ++tally.failed;
            Report(*repaired, block,
                   block.Name()
                       + (*repaired == FindingId::DataShort ? " runs out before its rows are full: "
                                                            : " does not decode as stored: ")
                       + outcome.warning + "; libtiff fills in what it lacks.");
            return;
        }
        ++tally.decoded;
        CheckStreamEnd(geometry, block, decodedSize);
    }

    // The stored bytes of a block, as far as they lie in the file.
    std::span<const std::uint8_t> StoredBytes(const Block& block)
    {
        if (block.offset >= context_.fileSize)
            return {};
        const std::uint64_t size = std::min(block.size, context_.fileSize - block.offset);
        if (stored_.size() < size)
            stored_.resize(size);
        const std::size_t read = data_.ReadAt(block.offset, {stored_.data(), size});
        return {stored_.data(), read};
    }

    // data-trailing for a stream that decoded and marks its own end.
    void CheckStreamEnd(const BlockGeometry& geometry, const Block& block, std::uint64_t decodedSize)
    {
        const std::uint16_t compression = geometry.compression;
        if (compression != kLzw && compression != kJpeg && compression != kAdobeDeflate && compression != kDeflate
            && compression != kPackBits)
            return;
        if ((compression == kAdobeDeflate || compression == kDeflate) && EndsWithItsRows(geometry, block, decodedSize))
            return;
        const std::span<const std::uint8_t> stored = StoredBytes(block);
        std::optional<StreamEnd> end;
        switch (compression) {
        case kLzw:
            end = LzwStreamEnd(stored, decodedSize);
            break;
        case kJpeg:
            if (const std::optional<std::uint64_t> jpegEnd = JpegStreamEnd(stored))
                end = StreamEnd{*jpegEnd, decodedSize};
            break;
        case kPackBits:
            end = PackBitsStreamEnd(stored, decodedSize);
            break;
        default:
            end = DeflateStreamEnd(stored, decodedSize);
            break;
        }
        if (end)
            ReportTrailing(block, *end, stored.size(), decodedSize);
    }

    // Whether a Deflate block's last four bytes are the checksum of its
    // decoded rows: then its stream ends there, with the rows alone, and
    // need not be inflated once more.
    bool EndsWithItsRows(const BlockGeometry& geometry, const Block& block, std::uint64_t decodedSize)
    {
        constexpr std::uint64_t kChecksum = 4;
        if (block.size < kChecksum || block.offset > context_.fileSize || block.size > context_.fileSize - block.offset)
            return false;
        const std::optional<std::uint32_t> adler = StoredAdler32({decoded_.data(), decodedSize}, geometry.layout);
        if (!adler)
            return false;
        std::array<std::uint8_t, kChecksum> last{};
        if (data_.ReadAt(block.offset + block.size - kChecksum, last) != kChecksum)
            return false;
        return (std::uint32_t{last[0]} << 24 | std::uint32_t{last[1]} << 16 | std::uint32_t{last[2]} << 8 | last[3])
            == *adler;
    }

    // data-trailing where a stream holds more than its rows need: stored
    // bytes after its end, or decoded bytes beyond its rows.
    void ReportTrailing(const Block& block, const StreamEnd& end, std::uint64_t stored, std::uint64_t decodedSize)
    {
        std::string text;
        if (end.decoded > decodedSize)
            text = (end.cut ? "decodes to more than " : "decodes to ") + std::to_string(end.decoded)
                + " bytes where its rows need " + std::to_string(decodedSize);
        else if (!end.cut && end.stored < stored)
            text = "ends its stream after " + audit::Plural(end.stored, "byte", "bytes") + "; "
                + audit::Plural(stored - end.stored, "byte follows", "bytes follow") + " that no row needs";
        if (!text.empty())
            Report(FindingId::DataTrailing, block, block.Name() + " " + text + ".");
    }

    void DecodeThumbnail(const anatomy::Ifd& ifd, const anatomy::Entry& streamEntry, IfdBlockTally& tally)
    {
        const anatomy::Entry* lengthEntry = audit::FindEntry(ifd, kJpegInterchangeFormatLength);
        if (!lengthEntry)
            return;
        audit::ForEachBlock(
            context_, streamEntry, *lengthEntry, [&](std::uint64_t, std::uint64_t offset, std::uint64_t size) {
                const Block block{ifd, kJpegInterchangeFormat, 0, offset, size};
                const std::span<const std::uint8_t> stored = StoredBytes(block);
                const JpegOutcome outcome = DecodeJpegStream(
                    stored, kMaxBlockBytes, [&](std::uint64_t decodedSize) { return Charge(decodedSize); });
                ReportThumbnail(block, outcome, stored.size(), tally);
                return false;
            });
    }

    void ReportThumbnail(const Block& block, const JpegOutcome& outcome, std::uint64_t stored, IfdBlockTally& tally)
    {
        switch (outcome.result) {
        case JpegResult::Decoded:
            ++tally.decoded;
            ReportTrailing(block, {outcome.end, outcome.decodedSize}, stored, outcome.decodedSize);
            return;
        case JpegResult::Short:
            ++tally.failed;
            Report(FindingId::DataShort, block,
                   block.Name() + " ends before its rows are full: " + outcome.reason + ".");
            return;
        case JpegResult::Undecodable:
            ++tally.failed;
            Report(FindingId::DataUndecodable, block, block.Name() + " does not decode: " + outcome.reason + ".");
            return;
        case JpegResult::TooLarge:
            ++tally.notDecodable;
            Report(FindingId::BlockTooLarge, block,
                   block.Name() + " decodes to " + std::to_string(outcome.decodedSize) + " bytes, more than the "
                       + std::to_string(kMaxBlockBytes) + " decoded of one block; it is not decoded.");
            return;
        case JpegResult::OverBound:
            ++tally.notDecodable;
            return;
        }
    }

    audit::AuditContext context_;
    ByteSource& data_;
    std::unique_ptr<LibtiffFile> libtiff_;
    bool refused_ = false;
    std::vector<std::uint8_t> decoded_;
    std::vector<std::uint8_t> stored_;
    std::uint64_t blocksLeft_;
    std::uint64_t bytesLeft_;
    std::uint64_t leftOut_ = 0;
    std::vector<IfdBlockTally> tallies_;
};

} // namespace

std::vector<IfdBlockTally> DecodeBlocks(ByteSource& structure, ByteSource& data, std::uint64_t fileSize,
                                        audit::FindingSink& sink)
{
    audit::FileFindingBound bound(sink, fileSize);
    audit::FindingCap cap(bound);
    BlockDecoder decoder(structure, data, fileSize, cap);
    anatomy::ReadStructure(structure, fileSize, decoder);
    decoder.Finish();
    cap.EndFile();
    bound.EndFile();
    return decoder.Tallies();
}

} // namespace tagskop::decode
