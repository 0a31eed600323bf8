#include "audit/baseline_profile.h"

#include "anatomy/enumerations.h"
#include "anatomy/tag_numbers.h"
#include "audit/image_facts.h"

#include <algorithm>
#include <span>

namespace tagskop::audit {
namespace {

enum class ImageClass { None, Bilevel, Grey, Palette, Rgb, YCbCr };

using namespace anatomy::tag;

constexpr std::uint64_t kPackBits = 32773, kModifiedHuffman = 2, kGroup3 = 3, kGroup4 = 4;

// The compressions each class takes.
constexpr std::uint64_t kGreyCompressions[] = {1, kPackBits};
constexpr std::uint64_t kBilevelCompressions[] = {1, kModifiedHuffman, kPackBits};
constexpr std::uint64_t kFaxCompressions[] = {kGroup3, kGroup4};
constexpr std::uint64_t kYCbCrCompressions[] = {1, 5, 6, 7, kPackBits};

ImageClass ClassOf(const ImageFacts& facts)
{
    switch (facts.Photometric().value_or(~std::uint64_t{0})) {
    case 0:
    case 1:
        return facts.BitsPerSample() == 1 ? ImageClass::Bilevel : ImageClass::Grey;
    case 2:
        return ImageClass::Rgb;
    case 3:
        return ImageClass::Palette;
    case 6:
        return ImageClass::YCbCr;
    default:
        return ImageClass::None;
    }
}

std::string NameOf(ImageClass imageClass, std::uint64_t compression)
{
    switch (imageClass) {
    case ImageClass::Bilevel:
        return compression == kGroup3 || compression == kGroup4 ? "fax" : "baseline-bilevel";
    case ImageClass::Grey:
        return "baseline-grey";
    case ImageClass::Palette:
        return "baseline-palette";
    case ImageClass::Rgb:
        return "baseline-rgb";
    case ImageClass::YCbCr:
        return "ycbcr";
    case ImageClass::None:
        break;
    }
    return "";
}

// The class in a sentence.
std::string WordOf(ImageClass imageClass, std::uint64_t compression)
{
    switch (imageClass) {
    case ImageClass::Bilevel:
        return compression == kGroup3 || compression == kGroup4 ? "fax" : "bilevel";
    case ImageClass::Grey:
        return "grey";
    case ImageClass::Palette:
        return "palette";
    case ImageClass::Rgb:
        return "RGB";
    case ImageClass::YCbCr:
        return "YCbCr";
    case ImageClass::None:
        break;
    }
    return "";
}

// A value in a sentence, with its name where the standard's table has one:
// "5 (LZW)".
std::string Named(std::uint16_t tag, std::uint64_t value)
{
    const std::string_view name = value <= 0xFFFF'FFFFu
        ? anatomy::EnumName(anatomy::EnumerationOf(tag), static_cast<std::uint32_t>(value))
        : std::string_view();
    return std::to_string(value) + (name.empty() ? "" : " (" + std::string(name) + ")");
}

bool OneOf(std::uint64_t value, std::span<const std::uint64_t> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The judgement of one IFD: each rule broken reported, and whether any was
// besides those that put the image in an extension's class.
class Judge {
public:
    Judge(const AuditContext& context, const ImageFacts& facts, const std::string& className)
        : context_(context), facts_(facts), class_(className)
    {
    }

    // A rule broken; text is made only where findings are wanted.
    template <typename Text>
    void Broken(FindingId id, const std::optional<FactEntry>& at, std::optional<std::uint16_t> tag, Text text,
                bool extension = false)
    {
        if (!extension)
            brokenBeyond_ = true;
        if (context_.sink)
            context_.Report(id, at ? at->entry.position : facts_.offset, facts_.path, tag,
                            facts_.path + (class_.empty() ? "" : " (" + class_ + ")") + " " + text());
    }

    // A rule broken that the rules of every image report already.
    void Fails() { brokenBeyond_ = true; }

    bool BrokenBeyond() const { return brokenBeyond_; }

private:
    const AuditContext& context_;
    const ImageFacts& facts_;
    const std::string& class_;
    bool brokenBeyond_ = false;
};

void JudgeClass(Judge& judge, const ImageFacts& facts, ImageClass imageClass)
{
    const std::uint64_t compression = facts.Compression();
    const std::uint64_t bits = facts.BitsPerSample();
    const std::uint64_t colour = facts.SamplesPerPixel() - std::min(facts.SamplesPerPixel(), facts.ExtraSampleCount());
    std::span<const std::uint64_t> compressions = kGreyCompressions;
    std::uint64_t wantedColour = 1;
    switch (imageClass) {
    case ImageClass::None:
        if (facts.photometric)
            judge.Broken(FindingId::BaselinePhotometric, facts.photometric, kPhotometric, [&] {
                return "has a PhotometricInterpretation (262) of " + Named(kPhotometric, *facts.Photometric())
                    + ", in none of the baseline classes (0 or 1: bilevel or grey, 2: RGB, 3: palette).";
            });
        return;
    case ImageClass::YCbCr:
        judge.Broken(
            FindingId::BaselinePhotometric, facts.photometric, kPhotometric,
            [] { return std::string("is YCbCr (PhotometricInterpretation 6), an extension's class, not baseline."); },
            true);
        compressions = kYCbCrCompressions;
        wantedColour = 3;
        break;
    case ImageClass::Bilevel:
        if (compression == kGroup3 || compression == kGroup4) {
            judge.Broken(
                FindingId::BaselineCompression, facts.compression, kCompression,
                [&] {
                    return "has a Compression (259) of " + Named(kCompression, compression)
                        + ", the fax extension's, not baseline.";
                },
                true);
            compressions = kFaxCompressions;
        } else {
            compressions = kBilevelCompressions;
        }
        break;
    case ImageClass::Grey:
    case ImageClass::Palette:
        if (bits != 4 && bits != 8)
            judge.Broken(FindingId::BaselineBitsPerSample, facts.bitsPerSample, kBitsPerSample,
                         [&] { return "has a BitsPerSample (258) of " + std::to_string(bits) + "; it takes 4 or 8."; });
        break;
    case ImageClass::Rgb:
        wantedColour = 3;
        break;
    }
    if ((imageClass == ImageClass::Rgb || imageClass == ImageClass::YCbCr) && (bits != 8 || facts.bitsDifferAt))
        judge.Broken(FindingId::BaselineBitsPerSample, facts.bitsPerSample, kBitsPerSample,
                     [] { return std::string("has a BitsPerSample (258) other than 8 for every sample."); });
    if (!OneOf(compression, compressions))
        judge.Broken(FindingId::BaselineCompression, facts.compression, kCompression, [&] {
            std::string allowed;
            for (const std::uint64_t value : compressions)
                allowed += (allowed.empty() ? "" : ", ") + Named(kCompression, value);
            return "has a Compression (259) of " + Named(kCompression, compression) + "; it takes " + allowed + ".";
        });
    if (colour != wantedColour)
        judge.Broken(FindingId::BaselineSamples, facts.samplesPerPixel, kSamplesPerPixel, [&] {
            return "has " + Plural(colour, "colour sample", "colour samples")
                + " (SamplesPerPixel less ExtraSamples); it takes " + std::to_string(wantedColour) + ".";
        });
}

void JudgeStorage(Judge& judge, const ImageFacts& facts, ImageClass imageClass)
{
    // The tags every image needs are tag-missing's and colormap-missing's findings.
    if (!facts.imageWidth || !facts.imageLength || !facts.photometric || !facts.stripOffsets || !facts.stripByteCounts
        || (imageClass == ImageClass::Palette && !facts.colorMap))
        judge.Fails();
    for (const auto& [fact, tag] :
         {std::pair{&facts.xResolution, kXResolution}, std::pair{&facts.yResolution, kYResolution}})
        if (!*fact)
            judge.Broken(FindingId::BaselineTagMissing, std::nullopt, tag, [tag = tag] {
                return "has no " + TagLabel(tag, anatomy::IfdKind::Image) + ", which every baseline image needs.";
            });
    if (facts.Tiled())
        judge.Broken(
            FindingId::BaselineTiles, facts.tileOffsets ? facts.tileOffsets : facts.tileByteCounts, kTileOffsets,
            [] { return std::string("is stored as tiles, an extension; baseline images are stored as strips."); });
    if (facts.SamplesPerPixel() > 1 && facts.PlanarConfiguration() != 1)
        judge.Broken(FindingId::BaselinePlanar, facts.planarConfiguration, kPlanarConfiguration, [&] {
            return "has a PlanarConfiguration (284) of " + std::to_string(facts.PlanarConfiguration())
                + "; baseline images are chunky (1).";
        });
    if (ImageFacts::Value(facts.sampleFormat).value_or(1) != 1)
        judge.Broken(FindingId::BaselineSampleFormat, facts.sampleFormat, kSampleFormat, [&] {
            return "has a SampleFormat (339) of " + Named(kSampleFormat, *ImageFacts::Value(facts.sampleFormat))
                + "; baseline samples are unsigned integers (1).";
        });
    if ((facts.ResolutionUnit() < 1 || facts.ResolutionUnit() > 3))
        judge.Broken(FindingId::BaselineResolutionUnit, facts.resolutionUnit, kResolutionUnit, [&] {
            return "has a ResolutionUnit (296) of " + std::to_string(facts.ResolutionUnit())
                + "; it takes 1 (none), 2 (inch) or 3 (centimeter).";
        });
}

} // namespace

void BaselineProfile::OnIfd(AuditContext& context, const anatomy::Ifd& ifd)
{
    if (judged_ || ifd.kind != anatomy::IfdKind::Image || ifd.depth != 0)
        return;
    judged_ = true;
    const ImageFacts facts = ReadImageFacts(context, ifd);
    const ImageClass imageClass = ClassOf(facts);
    class_ = NameOf(imageClass, facts.Compression());
    const std::string word = WordOf(imageClass, facts.Compression());
    Judge judge(context, facts, word);
    if (context.Big())
        judge.Broken(FindingId::BaselineBigTiff, std::nullopt, std::nullopt,
                     [] { return std::string("is in a BigTIFF, which a TIFF 6.0 reader cannot read."); });
    JudgeClass(judge, facts, imageClass);
    JudgeStorage(judge, facts, imageClass);
    brokenBeyond_ = judge.BrokenBeyond();
}

std::vector<std::string> BaselineProfile::Finish(AuditContext&, const ByteMap&)
{
    if (class_.empty() || brokenBeyond_)
        return {};
    return {class_};
}

} // namespace tagskop::audit
