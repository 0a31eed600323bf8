#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagskop::audit {

// error: a reader that follows TIFF 6.0 or BigTIFF cannot read that part;
// warning: it breaks a rule of the format but can be read; note: worth knowing.
enum class Severity : std::uint8_t { Error, Warning, Note };

std::string_view SeverityName(Severity severity);

enum class FindingId : std::uint8_t {
    NotTiff,
    UnknownVersion,
    BadBigTiffHeader,
    NoIfd,
    IfdInHeader,
    IfdPastEnd,
    IfdTruncated,
    IfdLoop,
    EmptyIfd,
    IfdOddOffset,
    IfdLimit,
    ValuesPastEnd,
    CountOverflow,
    TagsUnsorted,
    DuplicateTag,
    UnknownType,
    UnexpectedType,
    UnexpectedCount,
    ValuesOddOffset,
    AsciiNoNul,
    ZeroDenominator,
    AsciiNot7bit,
    BlockCountsDiffer,
    ByteCountsMissing,
    DataPastEnd,
    Overlap,
    SharedRange,
    UnreferencedBytes,
    MapLimit,
    // The cloud-optimised layout's and the archive's policy.
    CogNotTiled,
    CogStrips,
    CogNoOverviews,
    CogOverviewLarger,
    CogOverviewReduction,
    CogIfdOffset,
    CogStructuralMetadata,
    CogIncompatibleEdition,
    CogIfdOrder,
    CogDataBeforeIfd,
    CogDataOrder,
    CogIfdAfterData,
    CogBlockOrder,
    CogBlockLeader,
    CogBlockTrailer,
    CogMaskInterleaving,
    CogBigTiff,
    CogGeoreferenceOverview,
    Policy,
    // GeoTIFF's keys and model tags.
    GeoKeyVersion,
    GeoKeyCount,
    GeoKeyUnsorted,
    GeoKeyLocation,
    GeoKeyRange,
    GeoKeyInlineCount,
    ModelTagCount,
    ModelTagsConflict,
    // Of decoding the image data (--decode).
    DataUnreadable,
    DataUndecodable,
    DataShort,
    DataTrailing,
    CompressionUnsupported,
    BlockTooLarge,
    DecodeLimit,
    // The rules of an image, and the baseline profile's.
    TagMissing,
    StripsAndTiles,
    NoImageData,
    ZeroDimension,
    BlockCountGrid,
    BlockCountExtra,
    BlockSizeUncompressed,
    TileSize,
    BitsPerSampleCount,
    SamplesPhotometric,
    ExtraSamplesUndeclared,
    ColormapMissing,
    ColormapCount,
    ValueNotDefined,
    DatetimeForm,
    Deprecated,
    BaselineTagMissing,
    BaselinePhotometric,
    BaselineCompression,
    BaselineBitsPerSample,
    BaselineSamples,
    BaselineSampleFormat,
    BaselinePlanar,
    BaselineTiles,
    BaselineResolutionUnit,
    BaselineBigTiff,
    FindingLimit,
};

// A finding's stable name and its severity.
struct FindingKind {
    FindingId id;
    std::string_view name;
    Severity severity;
};

// Every kind of finding, in the order of FindingId.
inline constexpr std::array<FindingKind, 90> kFindingKinds{{
    {FindingId::NotTiff, "not-tiff", Severity::Error},
    {FindingId::UnknownVersion, "unknown-version", Severity::Error},
    {FindingId::BadBigTiffHeader, "bad-bigtiff-header", Severity::Error},
    {FindingId::NoIfd, "no-ifd", Severity::Error},
    {FindingId::IfdInHeader, "ifd-in-header", Severity::Error},
    {FindingId::IfdPastEnd, "ifd-past-end", Severity::Error},
    {FindingId::IfdTruncated, "ifd-truncated", Severity::Error},
    {FindingId::IfdLoop, "ifd-loop", Severity::Error},
    {FindingId::EmptyIfd, "empty-ifd", Severity::Error},
    {FindingId::IfdOddOffset, "ifd-odd-offset", Severity::Warning},
    {FindingId::IfdLimit, "ifd-limit", Severity::Warning},
    {FindingId::ValuesPastEnd, "values-past-end", Severity::Error},
    {FindingId::CountOverflow, "count-overflow", Severity::Error},
    {FindingId::TagsUnsorted, "tags-unsorted", Severity::Warning},
    {FindingId::DuplicateTag, "duplicate-tag", Severity::Warning},
    {FindingId::UnknownType, "unknown-type", Severity::Warning},
    {FindingId::UnexpectedType, "unexpected-type", Severity::Warning},
    {FindingId::UnexpectedCount, "unexpected-count", Severity::Warning},
    {FindingId::ValuesOddOffset, "values-odd-offset", Severity::Warning},
    {FindingId::AsciiNoNul, "ascii-no-nul", Severity::Warning},
    {FindingId::ZeroDenominator, "zero-denominator", Severity::Warning},
    {FindingId::AsciiNot7bit, "ascii-not-7bit", Severity::Note},
    {FindingId::BlockCountsDiffer, "block-counts-differ", Severity::Error},
    {FindingId::ByteCountsMissing, "byte-counts-missing", Severity::Error},
    {FindingId::DataPastEnd, "data-past-end", Severity::Error},
    {FindingId::Overlap, "overlap", Severity::Error},
    {FindingId::SharedRange, "shared-range", Severity::Note},
    {FindingId::UnreferencedBytes, "unreferenced-bytes", Severity::Note},
    {FindingId::MapLimit, "map-limit", Severity::Note},
    {FindingId::CogNotTiled, "cog-not-tiled", Severity::Error},
    {FindingId::CogStrips, "cog-strips", Severity::Warning},
    {FindingId::CogNoOverviews, "cog-no-overviews", Severity::Warning},
    {FindingId::CogOverviewLarger, "cog-overview-larger", Severity::Error},
    {FindingId::CogOverviewReduction, "cog-overview-reduction", Severity::Warning},
    {FindingId::CogIfdOffset, "cog-ifd-offset", Severity::Error},
    {FindingId::CogStructuralMetadata, "cog-structural-metadata", Severity::Error},
    {FindingId::CogIncompatibleEdition, "cog-incompatible-edition", Severity::Error},
    {FindingId::CogIfdOrder, "cog-ifd-order", Severity::Error},
    {FindingId::CogDataBeforeIfd, "cog-data-before-ifd", Severity::Error},
    {FindingId::CogDataOrder, "cog-data-order", Severity::Error},
    {FindingId::CogIfdAfterData, "cog-ifd-after-data", Severity::Warning},
    {FindingId::CogBlockOrder, "cog-block-order", Severity::Error},
    {FindingId::CogBlockLeader, "cog-block-leader", Severity::Error},
    {FindingId::CogBlockTrailer, "cog-block-trailer", Severity::Error},
    {FindingId::CogMaskInterleaving, "cog-mask-interleaving", Severity::Error},
    {FindingId::CogBigTiff, "cog-bigtiff", Severity::Error},
    {FindingId::CogGeoreferenceOverview, "cog-georef-overview", Severity::Warning},
    {FindingId::Policy, "policy", Severity::Error},
    // GeoTIFF's tags: faults that make libgeotiff refuse the keys are errors.
    {FindingId::GeoKeyVersion, "geokey-version", Severity::Error},
    {FindingId::GeoKeyCount, "geokey-count", Severity::Error},
    {FindingId::GeoKeyUnsorted, "geokey-unsorted", Severity::Warning},
    {FindingId::GeoKeyLocation, "geokey-location", Severity::Error},
    {FindingId::GeoKeyRange, "geokey-range", Severity::Error},
    {FindingId::GeoKeyInlineCount, "geokey-inline-count", Severity::Error},
    {FindingId::ModelTagCount, "model-tag-count", Severity::Error},
    {FindingId::ModelTagsConflict, "model-tags-conflict", Severity::Warning},
    {FindingId::DataUnreadable, "data-unreadable", Severity::Error},
    {FindingId::DataUndecodable, "data-undecodable", Severity::Error},
    {FindingId::DataShort, "data-short", Severity::Error},
    {FindingId::DataTrailing, "data-trailing", Severity::Note},
    {FindingId::CompressionUnsupported, "compression-unsupported", Severity::Warning},
    {FindingId::BlockTooLarge, "block-too-large", Severity::Note},
    {FindingId::DecodeLimit, "decode-limit", Severity::Note},
    // The rules of an image, and the baseline profile's.
    {FindingId::TagMissing, "tag-missing", Severity::Error},
    {FindingId::StripsAndTiles, "strips-and-tiles", Severity::Error},
    {FindingId::NoImageData, "no-image-data", Severity::Error},
    {FindingId::ZeroDimension, "zero-dimension", Severity::Error},
    {FindingId::BlockCountGrid, "block-count-grid", Severity::Error},
    {FindingId::BlockCountExtra, "block-count-extra", Severity::Warning},
    {FindingId::BlockSizeUncompressed, "block-size-uncompressed", Severity::Warning},
    {FindingId::TileSize, "tile-size", Severity::Warning},
    {FindingId::BitsPerSampleCount, "bits-per-sample-count", Severity::Error},
    {FindingId::SamplesPhotometric, "samples-photometric", Severity::Error},
    {FindingId::ExtraSamplesUndeclared, "extra-samples-undeclared", Severity::Warning},
    {FindingId::ColormapMissing, "colormap-missing", Severity::Error},
    {FindingId::ColormapCount, "colormap-count", Severity::Error},
    {FindingId::ValueNotDefined, "value-not-defined", Severity::Warning},
    {FindingId::DatetimeForm, "datetime-form", Severity::Warning},
    {FindingId::Deprecated, "deprecated", Severity::Note},
    {FindingId::BaselineTagMissing, "baseline-tag-missing", Severity::Error},
    {FindingId::BaselinePhotometric, "baseline-photometric", Severity::Error},
    {FindingId::BaselineCompression, "baseline-compression", Severity::Error},
    {FindingId::BaselineBitsPerSample, "baseline-bits-per-sample", Severity::Error},
    {FindingId::BaselineSamples, "baseline-samples", Severity::Error},
    {FindingId::BaselineSampleFormat, "baseline-sample-format", Severity::Error},
    {FindingId::BaselinePlanar, "baseline-planar", Severity::Error},
    {FindingId::BaselineTiles, "baseline-tiles", Severity::Error},
    {FindingId::BaselineResolutionUnit, "baseline-resolution-unit", Severity::Error},
    {FindingId::BaselineBigTiff, "baseline-bigtiff", Severity::Error},
    // Its severity is that of the most severe finding it stands for (Finding::severity).
    {FindingId::FindingLimit, "finding-limit", Severity::Note},
}};

constexpr const FindingKind& KindOf(FindingId id)
{
    return kFindingKinds[static_cast<std::size_t>(id)];
}

// One fault or fact of a file: where it lies, what it is, the IFD and the
// tag it concerns (where it concerns one), and one sentence.
struct Finding {
    std::uint64_t offset = 0;
    FindingId id = FindingId::NotTiff;
    std::string path;                 // the IFD path; empty where none applies
    std::optional<std::uint16_t> tag; // the entry's tag, where one applies
    std::string text;
    // Where it differs from its kind's: a finding-limit's is the most severe
    // of the findings it stands for, so that a file with errors left out fails.
    std::optional<Severity> severity;
};

constexpr Severity SeverityOf(const Finding& finding)
{
    return finding.severity.value_or(KindOf(finding.id).severity);
}

// Receives a file's findings as they are made.
class FindingSink {
public:
    virtual ~FindingSink() = default;
    virtual void Report(Finding finding) = 0;
};

} // namespace tagskop::audit
