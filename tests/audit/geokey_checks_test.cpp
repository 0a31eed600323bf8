// One fault planted in the GeoTIFF tags of a small image file per case, in
// both byte orders and both formats: the audit names the fault's id where it
// lies, and no other error or warning.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
#include "tests/anatomy/geo_keys_fixture.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::GeoFile;

// The findings of the file that are errors or warnings.
std::vector<Finding> Faults(const std::vector<std::uint8_t>& bytes)
{
    MemorySource source(bytes);
    testing::Gathered gathered;
    AuditFile(source, bytes.size(), &gathered);
    std::vector<Finding> faults;
    for (const Finding& finding : gathered.findings)
        if (SeverityOf(finding) != Severity::Note)
            faults.push_back(finding);
    return faults;
}

struct FaultCase {
    const char* name;
    std::function<void(GeoFile&)> plant;
    const char* id;                // "" for a file without faults
    std::optional<std::size_t> at; // the SHORT of the directory where it lies
};

class GeoKeyFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GeoKeyFaultTest, NamesTheFaultAlone)
{
    for (const bool big : {false, true}) {
        for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
            SCOPED_TRACE(std::string(big ? "BigTIFF " : "classic ") + (order == ByteOrder::Big ? "MM" : "II"));
            GeoFile file;
            GetParam().plant(file);
            const std::vector<Finding> faults = Faults(file.Build(order, big));
            std::vector<std::string> ids;
            for (const Finding& finding : faults)
                ids.emplace_back(KindOf(finding.id).name);
            if (std::string(GetParam().id).empty()) {
                EXPECT_TRUE(ids.empty()) << ::testing::PrintToString(ids);
                continue;
            }
            ASSERT_EQ(ids, std::vector<std::string>{GetParam().id});
            EXPECT_EQ(faults[0].path, "IFD0");
            if (GetParam().at) {
                EXPECT_EQ(faults[0].offset, file.directoryAt + 2 * *GetParam().at);
            }
        }
    }
}

// Sets the value at index of the directory's SHORTs.
std::function<void(GeoFile&)> Short(std::size_t index, std::uint64_t value)
{
    return [=](GeoFile& file) { file.directory.at(index) = value; };
}

const FaultCase kFaultCases[] = {
    {"AsGdalWritesIt", [](GeoFile&) {}, "", std::nullopt},
    {"SpareShortsAfterTheKeys",
     [](GeoFile& f) {
         f.directory.insert(f.directory.end(), {7, 7});
     },
     "", std::nullopt},
    {"VersionTwo", Short(0, 2), "geokey-version", 0},
    {"KeyRevisionTwo", Short(1, 2), "geokey-version", 0},
    {"MoreKeysThanShorts", Short(3, 9), "geokey-count", 3},
    {"ShorterThanItsHeader",
     [](GeoFile& f) {
         f.directory = {1, 1, 0};
     },
     "geokey-count", std::nullopt},
    {"KeysDescend", Short(12, 1000), "geokey-unsorted", 12},
    {"KeyRepeated", Short(8, 1024), "geokey-unsorted", 8},
    {"LocationOfTheDirectory", Short(17, 34735), "geokey-location", 16},
    {"LocationOfAnotherTag", Short(5, 256), "geokey-location", 4},
    {"InlineOfTwo", Short(6, 2), "geokey-inline-count", 4},
    {"InlineOfNone", Short(14, 0), "geokey-inline-count", 12},
    {"DoublesBeyondTheirTag", Short(23, 2), "geokey-range", 20},
    {"TextBeyondItsTag", Short(18, 9), "geokey-range", 16},
    {"NoDoubleParams", [](GeoFile& f) { f.doubles.reset(); }, "geokey-range", 20},
    {"TiepointOfFive", [](GeoFile& f) { f.tiepointCount = 5; }, "model-tag-count", std::nullopt},
    {"TiepointsOfTwelve", [](GeoFile& f) { f.tiepointCount = 12; }, "", std::nullopt},
    {"PixelScaleOfTwo", [](GeoFile& f) { f.pixelScaleCount = 2; }, "model-tag-count", std::nullopt},
    {"TransformationOfFifteen",
     [](GeoFile& f) {
         f.pixelScaleCount.reset();
         f.transformationCount = 15;
     },
     "model-tag-count", std::nullopt},
    {"TransformationAlone",
     [](GeoFile& f) {
         f.pixelScaleCount.reset();
         f.transformationCount = 16;
     },
     "", std::nullopt},
    {"TransformationBesidePixelScale", [](GeoFile& f) { f.transformationCount = 16; }, "model-tags-conflict",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, GeoKeyFaultTest, ::testing::ValuesIn(kFaultCases), testing::CaseName());

// 65,535 keys declared, each naming a tag that is no params tag, in a file
// of a few thousand bytes: the findings are those of the keys it holds, and
// of each id at most the cap's per IFD and one that counts the rest.
TEST(GeoKeyFaultBounds, FindingsGrowWithTheKeysHeld)
{
    GeoFile file;
    file.directory = {1, 1, 0, 0xFFFF};
    for (std::uint64_t key = 0; key < 200; ++key)
        file.directory.insert(file.directory.end(), {1024 + key, 300, 1, 0});
    const std::vector<Finding> faults = Faults(file.Build(ByteOrder::Little, false));
    std::size_t locations = 0;
    for (const Finding& finding : faults)
        locations += finding.id == FindingId::GeoKeyLocation;
    EXPECT_EQ(locations, 101u);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.front().id, FindingId::GeoKeyCount);
}

} // namespace
} // namespace tagskop::audit
