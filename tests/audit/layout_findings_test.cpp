#include "audit/layout_findings.h"
#include "tests/audit/audit_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::Gathered;
using testing::MapOf;

Gathered LayoutOf(const std::vector<Reference>& references, std::uint64_t fileSize)
{
    Gathered gathered;
    ReportLayout(MapOf(references, fileSize), gathered);
    return gathered;
}

const Reference kHeader{0, 8, RegionKind::Header, kNoOwner, 0, 0};

TEST(LayoutFindings, WholeFileWithPadBytesOnlyHasNone)
{
    const Gathered found =
        LayoutOf({kHeader, {8, 3, RegionKind::Values, 0, 270, 0}, {12, 6, RegionKind::Ifd, 0, 0, 0}}, 18);
    EXPECT_TRUE(found.findings.empty()) << found.findings.front().text;
}

TEST(LayoutFindings, OverlapIsReportedOnceAtTheLaterRegionAndNamesBoth)
{
    const Gathered found =
        LayoutOf({kHeader, {8, 10, RegionKind::Strips, 0, 273, 0}, {12, 4, RegionKind::Values, 0, 270, 0}}, 18);
    ASSERT_EQ(found.Ids(), std::vector<std::string>{"overlap"});
    EXPECT_EQ(found.findings[0].offset, 12u);
    EXPECT_EQ(found.findings[0].path, "IFD0");
    EXPECT_EQ(found.findings[0].tag, 270);
    EXPECT_EQ(found.findings[0].text,
              "The strips of StripOffsets (273) in IFD0 (block 0) at 8-18 and the values of "
              "ImageDescription (270) in IFD0 at 12-16 overlap.");
}

TEST(LayoutFindings, SameBytesOfTwoKindsAreAnOverlap)
{
    const Gathered found =
        LayoutOf({kHeader, {8, 4, RegionKind::Strips, 0, 273, 0}, {8, 4, RegionKind::Values, 0, 270, 0}}, 12);
    ASSERT_EQ(found.Ids(), std::vector<std::string>{"overlap"});
    EXPECT_EQ(found.findings[0].text,
              "The values of ImageDescription (270) in IFD0 at 8-12 and the strips of "
              "StripOffsets (273) in IFD0 (block 0) take the same bytes.");
}

// A region that holds a second and, after it, a third: the third overlaps
// the first, which reaches furthest, though not the second.
TEST(LayoutFindings, RegionsInsideAnotherAreOneRunOfOverlaps)
{
    const Gathered found = LayoutOf({kHeader,
                                     {8, 32, RegionKind::Values, 0, 270, 0},
                                     {10, 4, RegionKind::Values, 0, 305, 0},
                                     {20, 4, RegionKind::Values, 0, 315, 0},
                                     {40, 6, RegionKind::Ifd, 0, 0, 0}},
                                    46);
    ASSERT_EQ(found.Ids(), std::vector<std::string>{"overlap"});
    EXPECT_EQ(found.findings[0].offset, 10u);
    EXPECT_EQ(found.findings[0].text,
              "The values of ImageDescription (270) in IFD0 at 8-40, the values of Software "
              "(305) in IFD0 at 10-14 and 1 more region up to 40 overlap.");
}

TEST(LayoutFindings, RunsApartAreAFindingEach)
{
    const Gathered found = LayoutOf({kHeader,
                                     {8, 4, RegionKind::Values, 0, 270, 0},
                                     {10, 4, RegionKind::Values, 0, 305, 0},
                                     {14, 4, RegionKind::Values, 0, 315, 0},
                                     {16, 4, RegionKind::Values, 0, 316, 0}},
                                    20);
    ASSERT_EQ(found.Ids(), (std::vector<std::string>{"overlap", "overlap"}));
    EXPECT_EQ(found.findings[0].offset, 10u);
    EXPECT_EQ(found.findings[1].offset, 16u);
}

// One count too large for the file is its entry's fault alone: the part of
// its values in the file overlaps nothing, and the part beyond is past-end.
TEST(LayoutFindings, RangeThatRunsPastTheEndOverlapsNothing)
{
    const Gathered found = LayoutOf({kHeader,
                                     {8, 4'000'000'000u, RegionKind::Values, 0, 270, 0},
                                     {12, 6, RegionKind::Ifd, 0, 0, 0},
                                     {18, 4, RegionKind::Strips, 0, 273, 0},
                                     {100, 50'000, RegionKind::Values, 0, 305, 0},
                                     {100, 50'000, RegionKind::Values, 0, 305, 0}},
                                    22);
    EXPECT_TRUE(found.findings.empty()) << found.findings.front().text;
}

TEST(LayoutFindings, RepeatedRangeIsOneSharedNoteWithItsCount)
{
    const Gathered found = LayoutOf({kHeader,
                                     {8, 4, RegionKind::Tiles, 0, 324, 0},
                                     {8, 4, RegionKind::Tiles, 0, 324, 1},
                                     {8, 4, RegionKind::Tiles, 0, 324, 2}},
                                    12);
    ASSERT_EQ(found.Ids(), std::vector<std::string>{"shared-range"});
    EXPECT_EQ(found.findings[0].offset, 8u);
    EXPECT_EQ(found.findings[0].text,
              "The bytes at 8-12 are referenced 3 times, first as the tiles of TileOffsets (324) in IFD0 (block 0).");
}

// The findings say what the map's flags say, and decide nothing of their own.
TEST(LayoutFindings, FollowTheMapsFlags)
{
    ByteMap map = MapOf({kHeader,
                         {8, 4, RegionKind::Values, 0, 270, 0},
                         {10, 4, RegionKind::Values, 0, 305, 0},
                         {14, 2, RegionKind::Values, 0, 315, 0},
                         {14, 2, RegionKind::Values, 0, 315, 0}},
                        16);
    for (Region& region : map.regions)
        region.flags = 0;
    Gathered found;
    ReportLayout(map, found);
    EXPECT_TRUE(found.findings.empty()) << found.findings.front().text;
}

struct UnreferencedCase {
    std::vector<Reference> references;
    std::uint64_t fileSize;
    std::uint64_t offset;
    const char* text;
};

TEST(LayoutFindings, UnreferencedBytesAreOneNoteWithTheTotalBeyondPad)
{
    const UnreferencedCase cases[] = {
        {{kHeader,
          {8, 3, RegionKind::Values, 0, 270, 0},
          {12, 6, RegionKind::Ifd, 0, 0, 0},
          {20, 2, RegionKind::Values, 0, 305, 0}},
         30,
         18,
         "No structure references 10 bytes (33.3% of the file) in 2 runs, the first at 18-20."},
        {{kHeader, {8, 6, RegionKind::Ifd, 0, 0, 0}},
         15,
         14,
         "No structure references 1 byte (6.7% of the file) in 1 run, the first at 14-15."},
        {{kHeader},
         10'000,
         8,
         "No structure references 9992 bytes (99.9% of the file) in 1 run, the first at 8-10000."},
    };
    for (const UnreferencedCase& c : cases) {
        const Gathered found = LayoutOf(c.references, c.fileSize);
        ASSERT_EQ(found.Ids(), std::vector<std::string>{"unreferenced-bytes"});
        EXPECT_EQ(found.findings[0].offset, c.offset);
        EXPECT_EQ(found.findings[0].text, c.text);
    }
}

} // namespace
} // namespace tagskop::audit
