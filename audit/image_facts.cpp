#include "audit/image_facts.h"

#include "analysis/byte_order.h"
#include "anatomy/entry_values.h"
#include "anatomy/type_names.h"

#include <algorithm>
#include <array>

namespace tagskop::audit {
namespace {

struct FactTag {
    std::uint16_t tag;
    std::optional<FactEntry> ImageFacts::*member;
};

// Sorted by tag.
constexpr std::array<FactTag, 23> kFactTags{{
    {254, &ImageFacts::newSubfileType},
    {255, &ImageFacts::subfileType},
    {256, &ImageFacts::imageWidth},
    {257, &ImageFacts::imageLength},
    {258, &ImageFacts::bitsPerSample},
    {259, &ImageFacts::compression},
    {262, &ImageFacts::photometric},
    {273, &ImageFacts::stripOffsets},
    {277, &ImageFacts::samplesPerPixel},
    {278, &ImageFacts::rowsPerStrip},
    {279, &ImageFacts::stripByteCounts},
    {282, &ImageFacts::xResolution},
    {283, &ImageFacts::yResolution},
    {284, &ImageFacts::planarConfiguration},
    {296, &ImageFacts::resolutionUnit},
    {320, &ImageFacts::colorMap},
    {322, &ImageFacts::tileWidth},
    {323, &ImageFacts::tileLength},
    {324, &ImageFacts::tileOffsets},
    {325, &ImageFacts::tileByteCounts},
    {338, &ImageFacts::extraSamples},
    {339, &ImageFacts::sampleFormat},
    {513, &ImageFacts::jpegInterchangeFormat},
}};

static_assert(std::is_sorted(kFactTags.begin(), kFactTags.end(),
                             [](const FactTag& a, const FactTag& b) { return a.tag < b.tag; }));

// The first value of an entry of unsigned numbers: from its value field
// directly, or through the budget from its value area.
std::optional<std::uint64_t> FirstValue(AuditContext& context, const anatomy::Entry& entry)
{
    if (entry.count == 0 || !anatomy::IsUnsignedNumberType(entry.type))
        return std::nullopt;
    if (entry.inField) {
        const std::size_t size = anatomy::TypeSize(entry.type).value_or(0);
        return LoadUnsigned(std::span(entry.field.data(), size), context.header.order);
    }
    std::optional<std::uint64_t> first;
    anatomy::ForEachUnsigned(
        context.file, context.header, entry, context.fileSize, context.budget,
        [&](std::uint64_t, std::uint64_t value) { first = value; }, 1);
    return first;
}

// Where BitsPerSample's values first differ from the first one.
std::optional<std::uint64_t> FirstDifferentBits(AuditContext& context, const FactEntry& bits)
{
    std::optional<std::uint64_t> differs;
    if (bits.entry.count < 2 || !bits.first)
        return differs;
    anatomy::ForEachUnsigned(
        context.file, context.header, bits.entry, context.fileSize, context.budget,
        [&](std::uint64_t index, std::uint64_t value) {
            if (value != *bits.first && !differs)
                differs = index;
        },
        ImageFacts::kMaxSamplesRead);
    return differs;
}

} // namespace

ImageFacts ReadImageFacts(AuditContext& context, const anatomy::Ifd& ifd)
{
    ImageFacts facts;
    facts.path = ifd.path;
    facts.offset = ifd.offset;
    for (const anatomy::Entry& entry : ifd.entries) {
        if (entry.tag < kFactTags.front().tag || entry.tag > kFactTags.back().tag)
            continue;
        const auto row = std::lower_bound(kFactTags.begin(), kFactTags.end(), entry.tag,
                                          [](const FactTag& r, std::uint16_t t) { return r.tag < t; });
        if (row == kFactTags.end() || row->tag != entry.tag)
            continue;
        std::optional<FactEntry>& fact = facts.*(row->member);
        if (!fact)
            fact = FactEntry{entry, FirstValue(context, entry)};
    }
    if (facts.bitsPerSample)
        facts.bitsDifferAt = FirstDifferentBits(context, *facts.bitsPerSample);
    return facts;
}

} // namespace tagskop::audit
