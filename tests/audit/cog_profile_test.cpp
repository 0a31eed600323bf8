// The cloud-optimised layout: one change of a file laid out as GDAL's COG
// writer lays it out per case, in both byte orders and both formats; the
// change gives its id and no other error, and the file meets "cog" unless
// that id is an error.
#include "analysis/memory_source.h"
#include "audit/cog_profile.h"
#include "audit/file_audit.h"
#include "audit/profiles.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/audit/cog_file.h"
#include "tests/support/byte_orders.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::CogLayout;
using testing::GdalMetadata;

struct LayoutCase {
    const char* name;
    const char* id; // the cog finding there must be; "" for none
    std::function<void(CogLayout&)> change;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kAllFlags = GdalMetadata({"LAYOUT=IFDS_BEFORE_DATA", "BLOCK_ORDER=ROW_MAJOR",
                                            "BLOCK_LEADER=SIZE_AS_UINT4", "BLOCK_TRAILER=LAST_4_BYTES_REPEATED",
                                            "KNOWN_INCOMPATIBLE_EDITION=NO", "MASK_INTERLEAVED_WITH_IMAGERY=YES"});

const std::vector<LayoutCase> kCases{
    {"AsGdalWritesIt", "", [](CogLayout&) {}},
    {"AsGdalWritesItWithMaskLeadersAndTrailers", "",
     [](CogLayout& l) {
         l.metadata = kAllFlags;
         l.mask = l.leaders = l.trailers = l.maskInterleaved = true;
     }},
    {"SmallInStrips", "cog-strips",
     [](CogLayout& l) {
         l.width = l.length = 256;
         l.tiled = false;
         l.block = 64;
         l.overviews = 0;
     }},
    {"WideInStrips", "cog-not-tiled",
     [](CogLayout& l) {
         l.width = 4096;
         l.length = 64;
         l.tiled = false;
         l.block = 32;
     }},
    {"LargeWithoutOverviews", "cog-no-overviews", [](CogLayout& l) { l.overviews = 0; }},
    {"OverviewLargerThanImage", "cog-overview-larger", [](CogLayout& l) { l.firstOverviewWidth = 2048; }},
    {"OverviewBarelySmaller", "cog-overview-reduction", [](CogLayout& l) { l.firstOverviewWidth = 1000; }},
    {"GapBeforeFirstIfd", "cog-ifd-offset", [](CogLayout& l) { l.gapBeforeFirstIfd = true; }},
    {"MetadataSizeNotDigits", "cog-structural-metadata",
     [](CogLayout& l) { l.metadata = "GDAL_STRUCTURAL_METADATA_SIZE=00x000 bytes\nLAYOUT=IFDS_BEFORE_DATA\n"; }},
    {"MetadataPastTheEnd", "cog-structural-metadata",
     [](CogLayout& l) { l.metadata = "GDAL_STRUCTURAL_METADATA_SIZE=999999 bytes\n"; }},
    {"IncompatibleEdition", "cog-incompatible-edition",
     [](CogLayout& l) { l.metadata = GdalMetadata({"KNOWN_INCOMPATIBLE_EDITION=YES"}); }},
    {"OverviewIfdsOutOfOrder", "cog-ifd-order",
     [](CogLayout& l) {
         l.overviews = 2;
         l.overviewIfdsReversed = true;
     }},
    {"SmallestOverviewIfdAfterItsData", "cog-data-before-ifd", [](CogLayout& l) { l.lastOverviewIfdAfterData = true; }},
    {"FullImageDataFirst", "cog-data-order", [](CogLayout& l) { l.fullImageDataFirst = true; }},
    {"PageAfterTheData", "cog-ifd-after-data", [](CogLayout& l) { l.pageAfterData = true; }},
    {"BlocksNotRowMajor", "cog-block-order",
     [](CogLayout& l) {
         l.metadata = GdalMetadata({"BLOCK_ORDER=ROW_MAJOR"});
         l.blocksReversed = true;
     }},
    {"NoLeaders", "cog-block-leader", [](CogLayout& l) { l.metadata = GdalMetadata({"BLOCK_LEADER=SIZE_AS_UINT4"}); }},
    {"NoTrailers", "cog-block-trailer",
     [](CogLayout& l) { l.metadata = GdalMetadata({"BLOCK_TRAILER=LAST_4_BYTES_REPEATED"}); }},
    {"MaskNotInterleaved", "cog-mask-interleaving",
     [](CogLayout& l) {
         l.metadata = GdalMetadata({"MASK_INTERLEAVED_WITH_IMAGERY=YES"});
         l.mask = true;
     }},
    {"GeoreferencedOverview", "cog-georef-overview", [](CogLayout& l) { l.georeferencedOverview = true; }},
};

struct Checked {
    std::vector<Finding> findings;
    std::vector<std::string> profiles;
};

Checked CheckAsCog(std::span<const std::uint8_t> bytes, std::uint64_t fileSize)
{
    MemorySource source(bytes);
    testing::Gathered gathered;
    std::string problem;
    ProfileChoice choice{*ProfilesNamed("cog", problem), {}};
    const AuditOutcome outcome = AuditFile(source, fileSize, &gathered, &choice);
    return {gathered.findings, outcome.profiles};
}

std::string Listed(const std::vector<Finding>& findings)
{
    std::string all;
    for (const Finding& finding : findings)
        all +=
            std::string(KindOf(finding.id).name) + " at " + std::to_string(finding.offset) + ": " + finding.text + "\n";
    return all;
}

using Param = std::tuple<LayoutCase, ByteOrder, bool>;

class CogLayoutCase : public ::testing::TestWithParam<Param> {};

TEST_P(CogLayoutCase, GivesItsIdAndNoOtherError)
{
    const auto& [layoutCase, order, big] = GetParam();
    CogLayout layout;
    layoutCase.change(layout);
    const testing::CogFile file = testing::MakeCogFile(order, big, layout);
    const Checked checked = CheckAsCog(file.bytes, file.bytes.size());

    const std::string expected = layoutCase.id;
    bool found = expected.empty();
    for (const Finding& finding : checked.findings) {
        const FindingKind& kind = KindOf(finding.id);
        found = found || kind.name == expected;
        if (kind.name != expected) {
            EXPECT_NE(kind.severity, Severity::Error) << Listed(checked.findings);
        }
        if (expected.empty()) {
            EXPECT_FALSE(kind.name.starts_with("cog-")) << Listed(checked.findings);
        }
    }
    EXPECT_TRUE(found) << expected << " not among:\n" << Listed(checked.findings);
    bool error = false;
    for (const FindingKind& kind : kFindingKinds)
        error = error || (kind.name == expected && kind.severity == Severity::Error);
    EXPECT_EQ(checked.profiles, error ? std::vector<std::string>{} : std::vector<std::string>{"cog"});
}

INSTANTIATE_TEST_SUITE_P(Layouts, CogLayoutCase,
                         ::testing::Combine(::testing::ValuesIn(kCases), testing::BothByteOrders(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& param) {
                             return testing::NameOf(std::get<0>(param.param))
                                 + (std::get<1>(param.param) == ByteOrder::Big ? "_MM" : "_II")
                                 + (std::get<2>(param.param) ? "_BigTiff" : "_Classic");
                         });

TEST(CogProfile, ClassicFileBeyondFourGibibytesIsNoCog)
{
    const testing::CogFile file = testing::MakeCogFile(ByteOrder::Little, false, {});
    const Checked checked = CheckAsCog(file.bytes, (std::uint64_t{5} << 30));
    ASSERT_FALSE(checked.findings.empty());
    bool found = false;
    for (const Finding& finding : checked.findings)
        found = found || finding.id == FindingId::CogBigTiff;
    EXPECT_TRUE(found) << Listed(checked.findings);
    EXPECT_TRUE(checked.profiles.empty());
}

} // namespace
} // namespace tagskop::audit
