// The baseline profile on small images of each class and on images that
// break one of its rules, and on real writers' files of the corpus.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
#include "audit/profiles.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/audit/image_fixture.h"
#include "tests/support/byte_orders.h"
#include "tests/support/corpus_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::ImageFixture;
using testing::Rgb;

// What the profile makes of a file: the ids of its findings and what the file meets.
struct Verdict {
    std::vector<std::string> ids;
    std::vector<std::string> meets;
};

// The audit of a file with the baseline profile asked for; its findings
// only where they are wanted.
Verdict Judge(const std::vector<std::uint8_t>& bytes, bool findings = true)
{
    std::string problem;
    const ProfileChoice choice{*ProfilesNamed("baseline", problem), {}};
    MemorySource source(bytes);
    testing::Gathered gathered;
    const AuditOutcome outcome = AuditFile(source, bytes.size(), findings ? &gathered : nullptr, &choice);
    Verdict verdict{{}, outcome.profiles};
    for (const std::string& id : gathered.Ids())
        if (id.starts_with("baseline-"))
            verdict.ids.push_back(id);
    return verdict;
}

// A baseline grey image: the fixture's, with its resolution.
ImageFixture Baseline(ByteOrder order, bool big)
{
    ImageFixture image(order, big);
    image.Set(282, 5, {300, 1});
    image.Set(283, 5, {300, 1});
    image.Set(296, 3, {2});
    return image;
}

struct ClassCase {
    const char* name;
    std::function<void(ImageFixture&)> make;
    std::vector<std::string> ids;   // the profile's findings
    std::vector<std::string> meets; // what the file meets
};

void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << c.name;
}

void Bilevel(ImageFixture& f)
{
    f.Set(258, 3, {1});
    f.Set(262, 3, {0});
}

const std::vector<ClassCase>& ClassCases()
{
    static const std::vector<ClassCase> cases{
        {"Grey", [](ImageFixture&) {}, {}, {"baseline-grey"}},
        {"GreyOfFourBits", [](ImageFixture& f) { f.Set(258, 3, {4}); }, {}, {"baseline-grey"}},
        {"Bilevel", Bilevel, {}, {"baseline-bilevel"}},
        {"BilevelOfModifiedHuffman",
         [](ImageFixture& f) {
             Bilevel(f);
             f.Set(259, 3, {2});
         },
         {},
         {"baseline-bilevel"}},
        {"Palette",
         [](ImageFixture& f) {
             f.Set(262, 3, {3});
             f.Set(320, 3, std::vector<std::uint64_t>(768, 0));
         },
         {},
         {"baseline-palette"}},
        {"Rgb", Rgb, {}, {"baseline-rgb"}},
        {"RgbWithAlpha",
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(277, 3, {4});
             f.Set(258, 3, {8, 8, 8, 8});
             f.Set(338, 3, {2});
         },
         {},
         {"baseline-rgb"}},
        {"PackBits", [](ImageFixture& f) { f.Set(259, 3, {32773}); }, {}, {"baseline-grey"}},
        {"Fax",
         [](ImageFixture& f) {
             Bilevel(f);
             f.Set(259, 3, {4});
         },
         {"baseline-compression"},
         {"fax"}},
        {"YCbCr",
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(262, 3, {6});
         },
         {"baseline-photometric"},
         {"ycbcr"}},
        {"YCbCrOfFourBits",
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(262, 3, {6});
             f.Set(258, 3, {4, 4, 4});
         },
         {"baseline-photometric", "baseline-bits-per-sample"},
         {}},
        {"Cmyk",
         [](ImageFixture& f) {
             f.Set(262, 3, {5});
             f.Set(277, 3, {4});
         },
         {"baseline-photometric"},
         {}},
        {"Lzw", [](ImageFixture& f) { f.Set(259, 3, {5}); }, {"baseline-compression"}, {}},
        {"GreyOfSixteenBits", [](ImageFixture& f) { f.Set(258, 3, {16}); }, {"baseline-bits-per-sample"}, {}},
        {"RgbOfSixteenBits",
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(258, 3, {16, 16, 16});
         },
         {"baseline-bits-per-sample"},
         {}},
        {"RgbOfUndeclaredAlpha",
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(277, 3, {4});
             f.Set(258, 3, {8, 8, 8, 8});
         },
         {"baseline-samples"},
         {}},
        {"NoXResolution", [](ImageFixture& f) { f.Drop(282); }, {"baseline-tag-missing"}, {}},
        {"NoYResolution", [](ImageFixture& f) { f.Drop(283); }, {"baseline-tag-missing"}, {}},
        // Its default, inch.
        {"NoResolutionUnit", [](ImageFixture& f) { f.Drop(296); }, {}, {"baseline-grey"}},
        {"ResolutionUnitNotDefined", [](ImageFixture& f) { f.Set(296, 3, {4}); }, {"baseline-resolution-unit"}, {}},
        {"Tiled",
         [](ImageFixture& f) {
             for (const std::uint16_t tag : {273, 278, 279})
                 f.Drop(tag);
             f.Set(322, 3, {16});
             f.Set(323, 3, {16});
             f.Set(324, 4, {f.Data()});
             f.Set(325, 4, {256});
         },
         {"baseline-tiles"},
         {}},
        {"Planar",
         [](ImageFixture& f) {
             Rgb(f);
             f.Set(284, 3, {2});
             f.Set(278, 3, {4});
             f.Set(273, 4, {f.Data(), f.Data() + 16, f.Data() + 32});
             f.Set(279, 4, {16, 16, 16});
         },
         {"baseline-planar"},
         {}},
        {"FloatingPoint",
         [](ImageFixture& f) {
             f.Set(258, 3, {8});
             f.Set(339, 3, {3});
         },
         {"baseline-sample-format"},
         {}},
        // The rules of every image report what it lacks; the file meets no class.
        {"NoStripByteCounts", [](ImageFixture& f) { f.Drop(279); }, {}, {}},
        {"PaletteWithoutColorMap", [](ImageFixture& f) { f.Set(262, 3, {3}); }, {}, {}},
    };
    return cases;
}

class BaselineClass : public ::testing::TestWithParam<std::tuple<ClassCase, ByteOrder, bool>> {};

TEST_P(BaselineClass, NamesEachRuleBrokenAndWhatTheFileMeets)
{
    const auto& [c, order, big] = GetParam();
    ImageFixture image = Baseline(order, big);
    c.make(image);
    const std::vector<std::uint8_t> bytes = image.Write().bytes;
    // A TIFF 6.0 reader reads no BigTIFF: in one, the file meets no class.
    std::vector<std::string> ids = c.ids;
    if (big)
        ids.insert(ids.begin(), "baseline-bigtiff");
    const std::vector<std::string> meets = big ? std::vector<std::string>{} : c.meets;
    const Verdict verdict = Judge(bytes);
    EXPECT_EQ(verdict.ids, ids);
    EXPECT_EQ(verdict.meets, meets);
    // Without findings wanted, the file meets the same.
    EXPECT_EQ(Judge(bytes, false).meets, meets);
}

INSTANTIATE_TEST_SUITE_P(Baseline, BaselineClass,
                         ::testing::Combine(::testing::ValuesIn(ClassCases()), testing::BothByteOrders(),
                                            ::testing::Bool()),
                         testing::ImageCaseName<ClassCase>);

// Only the first image is judged: a second one in LZW is no baseline
// reader's concern.
TEST(BaselineProfile, JudgesTheFirstImageAlone)
{
    ImageFixture image = Baseline(ByteOrder::Little, false);
    image.next = image.entries;
    image.next[259] = {3, {5}, {}};
    const Verdict verdict = Judge(image.Write().bytes);
    EXPECT_EQ(verdict.ids, std::vector<std::string>{});
    EXPECT_EQ(verdict.meets, std::vector<std::string>{"baseline-grey"});
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Real writers' files, each of the class that tiffdump shows, or of none for the reason given.
TEST(BaselineProfile, MeetsTheClassOfRealWritersFiles)
{
    const std::filesystem::path folder = testing::CorpusFolder("wellformed");
    if (folder.empty())
        GTEST_SKIP() << testing::kNoCorpus;
    const std::vector<std::pair<const char*, std::vector<std::string>>> files{
        {"bw-packbits.tiff", {"baseline-bilevel"}},      // PackBits, WhiteIsZero
        {"bw-gopher_ccittGroup3.tiff", {"fax"}},         // CCITT Group 3
        {"grey8-multi.tif", {"baseline-grey"}},          // 8 bits
        {"flower-palette-04.tif", {"baseline-palette"}}, // 4 bits
        {"copyleft.tiff", {"baseline-rgb"}},             // 8, 8, 8
        {"smallliz.tif", {"ycbcr"}},                     // old-style JPEG
        {"rgb-3c-8b.tiff", {}},                          // no XResolution
        {"hopper_lzma.tif", {}},                         // LZMA
        {"minisblack-2c-8b-alpha.tiff", {}},             // planar
        {"gradient-1c-64b-float.tiff", {}},              // 64-bit floats
    };
    for (const auto& [name, meets] : files) {
        const std::vector<std::uint8_t> bytes = ReadFile(folder / name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(Judge(bytes).meets, meets) << name;
    }
}

} // namespace
} // namespace tagskop::audit
