#pragma once

#include "anatomy/structure.h"
#include "audit/audit_context.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tagskop::audit {

// One entry of an image IFD as the rules read it: the entry as stored and
// its first value, where its type holds unsigned numbers (BYTE, SHORT, LONG,
// LONG8) and that value lies in the file.
struct FactEntry {
    anatomy::Entry entry;
    std::optional<std::uint64_t> first;
};

// The values that TIFF 6.0 gives a tag that is absent.
inline constexpr std::uint64_t kDefaultRowsPerStrip = 0xFFFF'FFFFu; // 2^32 - 1: one strip
inline constexpr std::uint64_t kDefaultCompression = 1;             // none
inline constexpr std::uint64_t kDefaultPlanarConfiguration = 1;     // chunky
inline constexpr std::uint64_t kDefaultBitsPerSample = 1;
inline constexpr std::uint64_t kDefaultSamplesPerPixel = 1;
inline constexpr std::uint64_t kDefaultResolutionUnit = 2; // inch

// What the rules of an image and the profiles read of one image IFD, read
// once per IFD through the context's budget. Each tag is absent where the
// IFD does not hold it; where it holds it more than once, the first entry
// counts, as libtiff takes it. The accessors give TIFF 6.0's default for an
// absent tag or a value that cannot be read.
struct ImageFacts {
    std::string path;
    std::uint64_t offset = 0; // of the IFD

    std::optional<FactEntry> newSubfileType, subfileType, imageWidth, imageLength, bitsPerSample, compression,
        photometric, stripOffsets, samplesPerPixel, rowsPerStrip, stripByteCounts, xResolution, yResolution,
        planarConfiguration, resolutionUnit, colorMap, tileWidth, tileLength, tileOffsets, tileByteCounts, extraSamples,
        sampleFormat, jpegInterchangeFormat;

    // BitsPerSample's values past the first, read up to kMaxSamplesRead of
    // them: the index of the first that differs from the first value.
    std::optional<std::uint64_t> bitsDifferAt;
    static constexpr std::uint64_t kMaxSamplesRead = 1024;

    std::uint64_t Compression() const { return ValueOr(compression, kDefaultCompression); }
    std::uint64_t PlanarConfiguration() const { return ValueOr(planarConfiguration, kDefaultPlanarConfiguration); }
    std::uint64_t BitsPerSample() const { return ValueOr(bitsPerSample, kDefaultBitsPerSample); }
    std::uint64_t SamplesPerPixel() const { return ValueOr(samplesPerPixel, kDefaultSamplesPerPixel); }
    std::uint64_t RowsPerStrip() const { return ValueOr(rowsPerStrip, kDefaultRowsPerStrip); }
    std::uint64_t ResolutionUnit() const { return ValueOr(resolutionUnit, kDefaultResolutionUnit); }
    // ExtraSamples' count: the samples of a pixel beyond its colour.
    std::uint64_t ExtraSampleCount() const { return extraSamples ? extraSamples->entry.count : 0; }
    // The image is stored as tiles: it holds tiles' offsets or byte counts.
    bool Tiled() const { return tileOffsets || tileByteCounts; }
    // The image is stored as strips.
    bool Stripped() const { return stripOffsets || stripByteCounts; }
    // The blocks make a grid of tiles: libtiff reads an IFD that has a
    // TileWidth as tiled, whether its offsets are TileOffsets or StripOffsets.
    bool TileGrid() const { return Tiled() || tileWidth; }
    // The offsets and byte counts of the blocks, tiles' where the IFD holds
    // them, else strips'.
    const std::optional<FactEntry>& BlockOffsets() const { return tileOffsets ? tileOffsets : stripOffsets; }
    const std::optional<FactEntry>& BlockByteCounts() const
    {
        return tileByteCounts ? tileByteCounts : stripByteCounts;
    }
    // The image is one JPEG interchange stream (513) and no strips or tiles,
    // as an EXIF thumbnail is: the stream itself gives its size and colours.
    bool JpegStreamOnly() const { return jpegInterchangeFormat && !Tiled() && !Stripped(); }
    // The IFD names image data: strips, tiles or a JPEG interchange stream.
    bool HasImageData() const { return Stripped() || Tiled() || jpegInterchangeFormat; }
    // The planes the blocks are stored in: one per sample when planar (2).
    std::uint64_t Planes() const { return PlanarConfiguration() == 2 ? SamplesPerPixel() : 1; }

    // PhotometricInterpretation, which has no default.
    std::optional<std::uint64_t> Photometric() const { return Value(photometric); }

    // A tag's first value, where the IFD holds it and it can be read.
    static std::optional<std::uint64_t> Value(const std::optional<FactEntry>& tag)
    {
        return tag ? tag->first : std::nullopt;
    }
    static std::uint64_t ValueOr(const std::optional<FactEntry>& tag, std::uint64_t otherwise)
    {
        return Value(tag).value_or(otherwise);
    }
};

// The facts of an image IFD; its entries' bytes are read once each, and
// only the first value of each but BitsPerSample's, through the context's
// budget.
ImageFacts ReadImageFacts(AuditContext& context, const anatomy::Ifd& ifd);

} // namespace tagskop::audit
