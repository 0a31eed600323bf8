// A pixel's samples and colours against its photometric interpretation,
// and the palette's ColorMap.
#include "anatomy/enumerations.h"
#include "anatomy/tag_numbers.h"
#include "audit/image_rule_parts.h"

#include <array>

namespace tagskop::audit {
namespace {

using namespace anatomy::tag;

constexpr std::uint64_t kPalette = 3;

// The colour samples a photometric interpretation takes: at least fewest,
// at most most (0: as many as the inks, not judged), as libtiff counts them.
struct ColourSamples {
    std::uint32_t photometric;
    std::uint64_t fewest;
    std::uint64_t most;
};

constexpr std::array<ColourSamples, 13> kColourSamples{{
    {0, 1, 1},
    {1, 1, 1},
    {2, 3, 3},
    {3, 1, 1},
    {4, 1, 1},
    {5, 1, 0},
    {6, 3, 3},
    {8, 1, 3}, // L* alone, or L*a*b*
    {9, 1, 3},
    {10, 1, 3},
    {32803, 1, 1},
    {32844, 1, 1},
    {32845, 3, 3},
}};

const ColourSamples* ColourSamplesOf(std::uint64_t photometric)
{
    for (const ColourSamples& row : kColourSamples)
        if (row.photometric == photometric)
            return &row;
    return nullptr;
}

// "RGB (PhotometricInterpretation 2)".
std::string PhotometricText(std::uint64_t photometric)
{
    const std::string_view name =
        anatomy::EnumName(anatomy::EnumerationOf(kPhotometric), static_cast<std::uint32_t>(photometric));
    return std::string(name) + " (PhotometricInterpretation " + std::to_string(photometric) + ")";
}

void CheckBits(const AuditContext& context, const ImageFacts& facts)
{
    if (!facts.bitsPerSample)
        return;
    const anatomy::Entry& bits = facts.bitsPerSample->entry;
    const std::uint64_t samples = facts.SamplesPerPixel();
    if (bits.count >= 2 && bits.count < samples)
        context.Report(FindingId::BitsPerSampleCount, bits.position, facts.path, kBitsPerSample,
                       facts.path + " has " + std::to_string(bits.count) + " BitsPerSample (258) values for "
                           + Plural(samples, "sample", "samples")
                           + ": one value for all or one per sample is read, and libtiff refuses the IFD.");
    else if (facts.bitsDifferAt)
        context.Report(FindingId::BitsPerSampleCount, bits.position, facts.path, kBitsPerSample,
                       "The BitsPerSample (258) of sample " + std::to_string(*facts.bitsDifferAt) + " in " + facts.path
                           + " differs from that of sample 0 (" + std::to_string(facts.BitsPerSample())
                           + "); libtiff refuses samples of different sizes (\"Cannot handle different values per "
                             "sample for BitsPerSample\").");
}

void CheckSamples(const AuditContext& context, const ImageFacts& facts)
{
    const std::optional<std::uint64_t> photometric = facts.Photometric();
    const ColourSamples* wanted = photometric ? ColourSamplesOf(*photometric) : nullptr;
    if (!wanted || facts.SamplesPerPixel() == 0)
        return;
    const std::uint64_t samples = facts.SamplesPerPixel(), extra = facts.ExtraSampleCount();
    const std::string samplesText = facts.samplesPerPixel ? "SamplesPerPixel (277) " + std::to_string(samples)
                                                          : "SamplesPerPixel (277) 1, the default where it is absent";
    const std::uint64_t at = PlaceOfFact(facts, facts.samplesPerPixel);
    if (extra > samples) {
        context.Report(FindingId::SamplesPhotometric, facts.extraSamples->entry.position, facts.path, kExtraSamples,
                       facts.path + " declares " + std::to_string(extra) + " ExtraSamples (338) of its " + samplesText
                           + ".");
        return;
    }
    const std::uint64_t colour = samples - extra;
    if (colour < wanted->fewest)
        context.Report(FindingId::SamplesPhotometric, at, facts.path, kSamplesPerPixel,
                       facts.path + " is " + PhotometricText(*photometric) + " with "
                           + Plural(colour, "colour sample", "colour samples") + " (" + samplesText + " less "
                           + std::to_string(extra) + " ExtraSamples), where it needs " + std::to_string(wanted->fewest)
                           + ".");
    else if (wanted->most != 0 && colour > wanted->most)
        context.Report(FindingId::ExtraSamplesUndeclared, at, facts.path, kSamplesPerPixel,
                       facts.path + " is " + PhotometricText(*photometric) + " of "
                           + Plural(wanted->most, "colour sample", "colour samples") + ", with " + samplesText + " and "
                           + std::to_string(extra)
                           + " ExtraSamples (338): the samples beyond the colours are not "
                             "declared (libtiff: \"Sum of Photometric type-related color channels and "
                             "ExtraSamples doesn't match SamplesPerPixel\").");
}

void CheckColorMap(const AuditContext& context, const ImageFacts& facts)
{
    if (!facts.colorMap) {
        if (facts.Photometric() == kPalette)
            context.Report(FindingId::ColormapMissing, facts.offset, facts.path, kColorMap,
                           facts.path
                               + " is a palette image (PhotometricInterpretation 3) without a ColorMap (320); "
                                 "libtiff refuses it (MissingRequired) below 8 bits per sample.");
        return;
    }
    const std::uint64_t bits = facts.BitsPerSample();
    const std::uint64_t count = facts.colorMap->entry.count;
    constexpr std::uint64_t kMostBits = 32;
    if (bits < kMostBits && count == 3 * (std::uint64_t{1} << bits))
        return;
    const std::string wanted =
        bits < kMostBits ? std::to_string(3 * (std::uint64_t{1} << bits)) : "3 x 2^" + std::to_string(bits);
    context.Report(FindingId::ColormapCount, facts.colorMap->entry.position, facts.path, kColorMap,
                   facts.path + " has a ColorMap (320) of " + Plural(count, "value", "values") + " where "
                       + (facts.bitsPerSample ? "" : "the default ") + "BitsPerSample " + std::to_string(bits)
                       + " needs " + wanted
                       + " (3 x 2^BitsPerSample); libtiff ignores it (\"Incorrect count for "
                         "ColorMap\").");
}

} // namespace

void CheckColour(const AuditContext& context, const ImageFacts& facts)
{
    CheckBits(context, facts);
    CheckSamples(context, facts);
    CheckColorMap(context, facts);
}

} // namespace tagskop::audit
