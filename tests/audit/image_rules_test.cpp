// The rules of an image: one fault planted per case in a small image that
// breaks none, in both byte orders and both formats. The audit names the
// fault's id where it lies, with its severity, and no other error; images
// that only look like faults get no finding at all.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/audit/image_fixture.h"
#include "tests/support/byte_orders.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::ImageFixture;
using testing::Rgb;
using Written = ImageFixture::Written;

std::vector<Finding> FindingsOf(const Written& written)
{
    MemorySource source(written.bytes);
    testing::Gathered gathered;
    AuditFile(source, written.bytes.size(), &gathered);
    return gathered.findings;
}

// Where a finding lies in the written file.
using Place = std::function<std::uint64_t(const Written&)>;
Place AtEntry(std::uint16_t tag)
{
    return [tag](const Written& w) { return w.entryAt.at(tag); };
}
Place AtValues(std::uint16_t tag, std::uint64_t plus = 0)
{
    return [tag, plus](const Written& w) { return w.valuesAt.at(tag) + plus; };
}
const Place kAtIfd = [](const Written& w) { return w.ifd; };

struct RuleCase {
    const char* name;
    const char* id;
    Severity severity;
    std::optional<std::uint16_t> tag; // the tag the finding names
    Place place;
    std::function<void(ImageFixture&)> plant;
    const char* says = ""; // words the sentence holds
    const char* path = "IFD0";
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns the image into a tiled one: one tile of 16 x 16 at the start of the data.
void Tiled(ImageFixture& f, std::uint64_t width = 16)
{
    for (const std::uint16_t tag : {273, 278, 279})
        f.Drop(tag);
    f.Set(322, 3, {width});
    f.Set(323, 3, {16});
    f.Set(324, 4, {f.Data()});
    f.Set(325, 4, {width * 16});
}

// A grey image of two samples of 8 bits, each strip 2 rows of 8 bytes.
void TwoSamples(ImageFixture& f)
{
    f.Set(277, 3, {2});
    f.Set(258, 3, {8, 8});
    f.Set(273, 4, {f.Data(), f.Data() + 16});
    f.Set(279, 4, {16, 16});
}

// A planar RGB image of strips of 4 rows, one for each sample.
void PlanarRgb(ImageFixture& f, std::uint64_t rowsPerStrip)
{
    Rgb(f);
    f.Set(284, 3, {2});
    f.Set(278, 3, {rowsPerStrip});
    f.Set(273, 4, {f.Data(), f.Data() + 16, f.Data() + 32});
    f.Set(279, 4, {16, 16, 16});
}

const std::vector<RuleCase>& Cases()
{
    static const std::vector<RuleCase> cases{
        {"NoImageWidth", "tag-missing", Severity::Error, 256, kAtIfd, [](ImageFixture& f) { f.Drop(256); },
         "MissingRequired"},
        {"NoImageLength", "tag-missing", Severity::Error, 257, kAtIfd, [](ImageFixture& f) { f.Drop(257); }},
        {"NoPhotometric", "tag-missing", Severity::Error, 262, kAtIfd, [](ImageFixture& f) { f.Drop(262); }},
        {"ByteCountsWithoutOffsets", "tag-missing", Severity::Error, 273, kAtIfd, [](ImageFixture& f) { f.Drop(273); }},
        {"TilesWithoutTileLength", "tag-missing", Severity::Error, 323, kAtIfd,
         [](ImageFixture& f) {
             Tiled(f);
             f.Drop(323);
         }},
        {"StripsAndTiles", "strips-and-tiles", Severity::Error, 324, AtEntry(324),
         [](ImageFixture& f) {
             f.Set(322, 3, {16});
             f.Set(323, 3, {16});
             f.Set(324, 4, {f.Data() + 256});
             f.Set(325, 4, {256});
         }},
        {"NoImageData", "no-image-data", Severity::Error, std::nullopt, kAtIfd,
         [](ImageFixture& f) {
             f.Drop(273);
             f.Drop(279);
         }},
        {"ZeroWidth", "zero-dimension", Severity::Error, 256, AtEntry(256),
         [](ImageFixture& f) { f.Set(256, 3, {0}); }},
        {"ZeroRowsPerStrip", "zero-dimension", Severity::Error, 278, AtEntry(278),
         [](ImageFixture& f) { f.Set(278, 3, {0}); }},
        {"FewerStripsThanRows", "block-count-grid", Severity::Error, 273, AtEntry(273),
         [](ImageFixture& f) { f.Set(278, 3, {1}); }, "fewer than the 4"},
        {"FewerStripsThanPlanes", "block-count-grid", Severity::Error, 273, AtEntry(273),
         [](ImageFixture& f) { PlanarRgb(f, 2); }, "fewer than the 6"},
        {"FewerTilesThanTheGrid", "block-count-grid", Severity::Error, 324, AtEntry(324),
         [](ImageFixture& f) {
             Tiled(f);
             f.Set(256, 3, {32});
         },
         "2 across, 1 down"},
        {"MoreStripsThanRows", "block-count-extra", Severity::Warning, 273, AtEntry(273),
         [](ImageFixture& f) {
             f.Set(278, 3, {4});
             f.Set(273, 4, {f.Data(), f.Data() + 16});
             f.Set(279, 4, {16, 16});
         }},
        {"AbsentRowsPerStripMakesOneStrip", "block-count-extra", Severity::Warning, 273, AtEntry(273),
         [](ImageFixture& f) {
             f.Drop(278);
             f.Set(273, 4, {f.Data(), f.Data() + 16});
             f.Set(279, 4, {16, 16});
         },
         "the default"},
        {"UndersizedStrip", "block-size-uncompressed", Severity::Warning, 279, AtValues(279, 4),
         [](ImageFixture& f) {
             f.Set(279, 4, {8, 4});
         },
         "(strip 1) of 4 bytes"},
        {"UndersizedTile", "block-size-uncompressed", Severity::Warning, 325, AtValues(325),
         [](ImageFixture& f) {
             Tiled(f);
             f.Set(325, 4, {100});
         },
         "16 rows of 16 bytes"},
        {"TileWidthNotAMultipleOf16", "tile-size", Severity::Warning, 322, AtEntry(322),
         [](ImageFixture& f) { Tiled(f, 10); }},
        {"BitsPerSampleTwoOfThree", "bits-per-sample-count", Severity::Error, 258, AtEntry(258),
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(258, 3, {8, 8});
         }},
        {"BitsPerSampleDiffer", "bits-per-sample-count", Severity::Error, 258, AtEntry(258),
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(258, 3, {8, 8, 4});
         },
         "sample 2"},
        {"RgbOfOneSample", "samples-photometric", Severity::Error, 277, AtEntry(277),
         [](ImageFixture& f) { f.Set(262, 3, {2}); }, "needs 3"},
        {"MoreExtraSamplesThanSamples", "samples-photometric", Severity::Error, 338, AtEntry(338),
         [](ImageFixture& f) {
             f.Set(338, 3, {0, 0});
         }},
        {"UndeclaredAlpha", "extra-samples-undeclared", Severity::Warning, 277, AtEntry(277), TwoSamples},
        {"PaletteWithoutColorMap", "colormap-missing", Severity::Error, 320, kAtIfd,
         [](ImageFixture& f) { f.Set(262, 3, {3}); }},
        {"ColorMapOfFourBitsForEight", "colormap-count", Severity::Error, 320, AtEntry(320),
         [](ImageFixture& f) {
             f.Set(262, 3, {3});
             f.Set(320, 3, std::vector<std::uint64_t>(48, 0));
         },
         "needs 768"},
        {"CompressionNotDefined", "value-not-defined", Severity::Warning, 259, AtValues(259),
         [](ImageFixture& f) { f.Set(259, 3, {65000}); }, "65000"},
        {"ExtraSampleNotDefined", "value-not-defined", Severity::Warning, 338, AtValues(338),
         [](ImageFixture& f) {
             TwoSamples(f);
             f.Set(338, 3, {9});
         }},
        {"DateWithSlashes", "datetime-form", Severity::Warning, 306, AtValues(306),
         [](ImageFixture& f) { f.SetText(306, "2004/12/24 10:00:00"); }, "2004/12/24"},
        {"DateOfAThirteenthMonth", "datetime-form", Severity::Warning, 306, AtValues(306),
         [](ImageFixture& f) { f.SetText(306, "2004:13:24 10:00:00"); }},
        {"DateWithoutItsTime", "datetime-form", Severity::Warning, 306, AtValues(306),
         [](ImageFixture& f) { f.SetText(306, "2004:12:24"); }},
        {"DateOfTheExifIfd", "datetime-form", Severity::Warning, 36867, AtValues(36867),
         [](ImageFixture& f) {
             f.exif[36867] = {2, {}, std::string("2004-12-24 10:00:00") + '\0'};
         },
         "", "IFD0/Exif"},
        {"SubfileType", "deprecated", Severity::Note, 255, AtEntry(255), [](ImageFixture& f) { f.Set(255, 3, {1}); }},
        // An EXIF thumbnail: its JPEG stream gives its size and colours.
        {"OldJpegThumbnail", "deprecated", Severity::Note, 259, AtEntry(259),
         [](ImageFixture& f) {
             for (const std::uint16_t tag : {256, 257, 262, 273, 278, 279})
                 f.Drop(tag);
             f.Set(259, 3, {6});
             f.Set(513, 4, {f.Data()});
             f.Set(514, 4, {100});
         }},
    };
    return cases;
}

using Param = std::tuple<RuleCase, ByteOrder, bool>;

class PlantedRule : public ::testing::TestWithParam<Param> {};

TEST_P(PlantedRule, GivesItsIdWhereItLiesAndNoOtherError)
{
    const auto& [rule, order, big] = GetParam();
    ImageFixture image(order, big);
    rule.plant(image);
    const Written written = image.Write();
    const std::vector<Finding> findings = FindingsOf(written);
    std::string all;
    const Finding* found = nullptr;
    for (const Finding& finding : findings) {
        const std::string_view id = KindOf(finding.id).name;
        all += std::string(id) + " at " + std::to_string(finding.offset) + ": " + finding.text + "\n";
        if (id == rule.id && !found)
            found = &finding;
        else
            EXPECT_NE(SeverityOf(finding), Severity::Error) << "an error besides: " << finding.text;
    }
    ASSERT_TRUE(found) << "findings:\n" << all;
    EXPECT_EQ(SeverityOf(*found), rule.severity);
    EXPECT_EQ(found->offset, rule.place(written)) << found->text;
    EXPECT_EQ(found->tag, rule.tag) << found->text;
    EXPECT_EQ(found->path, rule.path);
    EXPECT_NE(found->text.find(rule.says), std::string::npos) << found->text;
}

INSTANTIATE_TEST_SUITE_P(Rules, PlantedRule,
                         ::testing::Combine(::testing::ValuesIn(Cases()), testing::BothByteOrders(), ::testing::Bool()),
                         testing::ImageCaseName<RuleCase>);

struct SoundCase {
    const char* name;
    std::function<void(ImageFixture&)> make;
};

void PrintTo(const SoundCase& c, std::ostream* os)
{
    *os << c.name;
}

// Images whose every byte is as the rules want, near each rule's edge.
const std::vector<SoundCase>& SoundCases()
{
    static const std::vector<SoundCase> cases{
        {"Default", [](ImageFixture&) {}},
        {"LastStripHoldsTheRowsLeft",
         [](ImageFixture& f) {
             f.Set(257, 3, {3});
             f.Set(279, 4, {8, 4});
         }},
        {"AbsentRowsPerStripIsOneStrip",
         [](ImageFixture& f) {
             f.Drop(278);
             f.Set(273, 4, {f.Data()});
             f.Set(279, 4, {16});
         }},
        {"PlanarStripsOnePerSample", [](ImageFixture& f) { PlanarRgb(f, 4); }},
        {"Tiled", [](ImageFixture& f) { Tiled(f); }},
        // Read as tiles, as libtiff reads an IFD that has a TileWidth.
        {"TileWidthWithStripOffsets",
         [](ImageFixture& f) {
             f.Drop(278);
             f.Set(322, 3, {16});
             f.Set(323, 3, {16});
             f.Set(273, 4, {f.Data()});
             f.Set(279, 4, {256});
         }},
        {"Rgb", Rgb},
        {"AlphaDeclared",
         [](ImageFixture& f) {
             TwoSamples(f);
             f.Set(338, 3, {2});
         }},
        {"LightnessAlone", [](ImageFixture& f) { f.Set(262, 3, {8}); }},
        {"PaletteOfFourBits",
         [](ImageFixture& f) {
             f.Set(262, 3, {3});
             f.Set(258, 3, {4});
             f.Set(320, 3, std::vector<std::uint64_t>(48, 0));
         }},
        {"Date", [](ImageFixture& f) { f.SetText(306, "2004:12:24 23:59:59"); }},
        {"DateNotKnown", [](ImageFixture& f) { f.SetText(306, "    :  :     :  :  "); }},
        {"CompressedStripsOfAnySize",
         [](ImageFixture& f) {
             f.Set(259, 3, {32773});
             f.Set(279, 4, {3, 2});
         }},
    };
    return cases;
}

class SoundImage : public ::testing::TestWithParam<std::tuple<SoundCase, ByteOrder, bool>> {};

TEST_P(SoundImage, HasNoFindingOfTheRules)
{
    const auto& [sound, order, big] = GetParam();
    ImageFixture image(order, big);
    sound.make(image);
    for (const Finding& finding : FindingsOf(image.Write()))
        if (finding.id != FindingId::UnreferencedBytes)
            ADD_FAILURE() << KindOf(finding.id).name << ": " << finding.text;
}

INSTANTIATE_TEST_SUITE_P(Rules, SoundImage,
                         ::testing::Combine(::testing::ValuesIn(SoundCases()), testing::BothByteOrders(),
                                            ::testing::Bool()),
                         testing::ImageCaseName<SoundCase>);

} // namespace
} // namespace tagskop::audit
