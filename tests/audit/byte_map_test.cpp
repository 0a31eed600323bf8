#include "audit/byte_map.h"
#include "audit/map_text.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

using testing::MapOf;

Reference Header()
{
    return {0, 8, RegionKind::Header, kNoOwner, 0, 0};
}
Reference Ifd(std::uint64_t start, std::uint64_t size)
{
    return {start, size, RegionKind::Ifd, 0, 0, 0};
}
Reference Values(std::uint64_t start, std::uint64_t size, std::uint16_t tag)
{
    return {start, size, RegionKind::Values, 0, tag, 0};
}
Reference Block(RegionKind kind, std::uint64_t start, std::uint64_t size, std::uint64_t index, std::uint16_t tag = 273)
{
    return {start, size, kind, 0, tag, index};
}

std::vector<std::string> Rows(const ByteMap& map)
{
    std::vector<std::string> rows;
    for (const Region& region : map.regions)
        rows.push_back(MapRow(map, region));
    return rows;
}

struct MapCase {
    const char* name;
    std::vector<Reference> references;
    std::uint64_t fileSize;
    std::vector<std::string> rows;
    Coverage coverage;
};

void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.name;
}

class ByteMapCase : public ::testing::TestWithParam<MapCase> {};

TEST_P(ByteMapCase, GivesItsRowsAndCoverage)
{
    const MapCase& c = GetParam();
    const ByteMap map = MapOf(c.references, c.fileSize);
    EXPECT_EQ(Rows(map), c.rows);
    EXPECT_EQ(map.coverage.referenced, c.coverage.referenced);
    EXPECT_EQ(map.coverage.unreferenced, c.coverage.unreferenced);
    EXPECT_EQ(map.coverage.pastEnd, c.coverage.pastEnd);
    EXPECT_EQ(map.coverage.pad, c.coverage.pad);
    EXPECT_EQ(map.coverage.referenced + map.coverage.unreferenced, c.fileSize);
    EXPECT_TRUE(map.complete);
}

const MapCase kMapCases[] = {
    {"EveryByteReferencedInFileOrder",
     {Header(), Values(26, 6, 258), Ifd(8, 18)},
     32,
     {"0\t8\t8\theader\t\t\t\t", "8\t26\t18\tifd\tIFD0\t\t\t", "26\t32\t6\tvalues\tIFD0\t258\t\t"},
     {32, 0, 0, 0}},
    {"AdjacentBlocksMergeIntoOneRegion",
     {Header(), Block(RegionKind::Strips, 8, 10, 0), Block(RegionKind::Strips, 18, 10, 1),
      Block(RegionKind::Strips, 28, 4, 2)},
     32,
     {"0\t8\t8\theader\t\t\t\t", "8\t32\t24\tstrips\tIFD0\t273\t0-2\t"},
     {32, 0, 0, 0}},
    {"AGapOrAnOtherOrderEndsARun",
     {Block(RegionKind::Tiles, 0, 4, 0, 324), Block(RegionKind::Tiles, 6, 2, 1, 324),
      Block(RegionKind::Tiles, 4, 2, 2, 324)},
     8,
     {"0\t4\t4\ttiles\tIFD0\t324\t0-0\t", "4\t6\t2\ttiles\tIFD0\t324\t2-2\t", "6\t8\t2\ttiles\tIFD0\t324\t1-1\t"},
     {8, 0, 0, 0}},
    {"SparseBlockIsNoRegion",
     {Header(), Block(RegionKind::Strips, 0, 0, 0), Block(RegionKind::Strips, 8, 4, 1)},
     12,
     {"0\t8\t8\theader\t\t\t\t", "8\t12\t4\tstrips\tIFD0\t273\t1-1\t"},
     {12, 0, 0, 0}},
    {"RepeatedTilesAreSharedNotOverlapping",
     {Block(RegionKind::Tiles, 8, 4, 0, 324), Block(RegionKind::Tiles, 8, 4, 1, 324)},
     12,
     {"0\t8\t8\tunreferenced\t\t\t\t", "8\t12\t4\ttiles\tIFD0\t324\t0-0\tshared",
      "8\t12\t4\ttiles\tIFD0\t324\t1-1\tshared"},
     {4, 8, 0, 0}},
    {"SameBytesOfTwoKindsOverlap",
     {Values(8, 4, 270), Block(RegionKind::Strips, 8, 4, 0)},
     12,
     {"0\t8\t8\tunreferenced\t\t\t\t", "8\t12\t4\tvalues\tIFD0\t270\t\toverlap",
      "8\t12\t4\tstrips\tIFD0\t273\t0-0\toverlap"},
     {4, 8, 0, 0}},
    {"PartialOverlapAndContainmentFlagEveryPart",
     {Header(), Values(4, 8, 270), Values(20, 10, 305), Values(22, 2, 306), Ifd(40, 6)},
     46,
     {"0\t8\t8\theader\t\t\t\toverlap", "4\t12\t8\tvalues\tIFD0\t270\t\toverlap", "12\t20\t8\tunreferenced\t\t\t\t",
      "20\t30\t10\tvalues\tIFD0\t305\t\toverlap", "22\t24\t2\tvalues\tIFD0\t306\t\toverlap",
      "30\t40\t10\tunreferenced\t\t\t\t", "40\t46\t6\tifd\tIFD0\t\t\t"},
     {28, 18, 0, 0}},
    {"PartBeyondTheEndIsARegionOfItsOwn",
     {Header(), Values(8, 8, 270), Values(14, 4, 305), Block(RegionKind::Strips, 100, 5, 0)},
     12,
     {"0\t8\t8\theader\t\t\t\t", "8\t12\t4\tvalues\tIFD0\t270\t\t", "12\t16\t4\tvalues\tIFD0\t270\t\tpast-end",
      "14\t18\t4\tvalues\tIFD0\t305\t\tpast-end", "100\t105\t5\tstrips\tIFD0\t273\t0-0\tpast-end"},
     {12, 0, 11, 0}},
    {"OddIfdAndValuesAreFlaggedAndBlocksAreNot",
     {Header(), Ifd(9, 6), Values(15, 3, 270), Block(RegionKind::Strips, 19, 1, 0)},
     20,
     {"0\t8\t8\theader\t\t\t\t", "8\t9\t1\tunreferenced\t\t\t\t", "9\t15\t6\tifd\tIFD0\t\t\todd",
      "15\t18\t3\tvalues\tIFD0\t270\t\todd", "18\t19\t1\tunreferenced\t\t\t\t", "19\t20\t1\tstrips\tIFD0\t273\t0-0\t"},
     {18, 2, 0, 0}},
    {"SinglePadByteBeforeAWordAlignedRegion",
     {Header(), Values(8, 3, 270), Ifd(12, 6), Values(18, 1, 305), Values(21, 2, 306), Values(25, 1, 315)},
     27,
     {"0\t8\t8\theader\t\t\t\t", "8\t11\t3\tvalues\tIFD0\t270\t\t", "11\t12\t1\tunreferenced\t\t\t\tpad",
      "12\t18\t6\tifd\tIFD0\t\t\t", "18\t19\t1\tvalues\tIFD0\t305\t\t", "19\t21\t2\tunreferenced\t\t\t\t",
      "21\t23\t2\tvalues\tIFD0\t306\t\todd", "23\t25\t2\tunreferenced\t\t\t\t", "25\t26\t1\tvalues\tIFD0\t315\t\todd",
      "26\t27\t1\tunreferenced\t\t\t\t"},
     {21, 6, 0, 1}},
    {"RangeAtTheLastOffsetIsNoRegion",
     {Header(), Values(std::numeric_limits<std::uint64_t>::max(), 16, 270)},
     8,
     {"0\t8\t8\theader\t\t\t\t"},
     {8, 0, 0, 0}},
    {"RegionInsideAnotherThenAThirdInsideTheFirst",
     {Header(), Values(8, 32, 270), Values(10, 4, 305), Values(20, 4, 306)},
     40,
     {"0\t8\t8\theader\t\t\t\t", "8\t40\t32\tvalues\tIFD0\t270\t\toverlap", "10\t14\t4\tvalues\tIFD0\t305\t\toverlap",
      "20\t24\t4\tvalues\tIFD0\t306\t\toverlap"},
     {40, 0, 0, 0}},
    // Beyond the end nothing is shared or overlaps, nor is it odd: it is past-end.
    {"PastTheEndIsPastEndAndNothingElse",
     {Header(), Values(8, 100, 270), Ifd(10, 6), Values(51, 4, 305), Values(51, 4, 305)},
     20,
     {"0\t8\t8\theader\t\t\t\t", "8\t20\t12\tvalues\tIFD0\t270\t\t", "10\t16\t6\tifd\tIFD0\t\t\t",
      "20\t108\t88\tvalues\tIFD0\t270\t\tpast-end", "51\t55\t4\tvalues\tIFD0\t305\t\tpast-end",
      "51\t55\t4\tvalues\tIFD0\t305\t\tpast-end"},
     {20, 0, 88, 0}},
    {"EmptyFileHasOnlyPastEndRegions", {Header()}, 0, {"0\t8\t8\theader\t\t\t\tpast-end"}, {0, 0, 8, 0}},
};

INSTANTIATE_TEST_SUITE_P(Maps, ByteMapCase, ::testing::ValuesIn(kMapCases), tagskop::testing::CaseName());

TEST(ByteMap, EndThatWouldWrapStopsAtTheLastOffset)
{
    const ByteMap map = MapOf({Values(0xFFFF'FFFF'FFFF'FFF0u, 0x100, 270)}, 16);
    ASSERT_EQ(map.regions.size(), 2u);
    EXPECT_EQ(map.regions[1].end, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(map.coverage.pastEnd, 15u);
}

TEST(ByteMap, ShareIsAtMostAWholeAndWholeOnlyForAll)
{
    EXPECT_EQ(ShareInTenths(0, 0), 0u);
    EXPECT_EQ(ShareInTenths(1, 3), 333u);
    EXPECT_EQ(ShareInTenths(2, 3), 667u);
    EXPECT_EQ(ShareInTenths(99'999, 100'000), 999u);
    EXPECT_EQ(ShareInTenths(10'000, 10'000), 1000u);
    EXPECT_EQ(ShareInTenths(std::numeric_limits<std::uint64_t>::max() - 1, std::numeric_limits<std::uint64_t>::max()),
              999u);
}

TEST(ByteMap, ReferencesBeyondTheCapAreLeftOutAndTheMapSaysSo)
{
    MapBuilder builder;
    const std::uint32_t owner = builder.AddOwner("IFD0");
    constexpr std::uint64_t kCap = MapBuilder::kMaxReferences;
    for (std::uint64_t i = 0; i < kCap; ++i)
        builder.Add({2 * i, 1, RegionKind::Strips, owner, 273, 2 * i});
    builder.Add({2 * kCap - 1, 1, RegionKind::Strips, owner, 273, 2 * kCap - 1});
    EXPECT_FALSE(builder.Capped()) << "a block that continues the last region needs no room";
    builder.Add({2 * kCap, 1, RegionKind::Strips, owner, 279, 0});
    EXPECT_TRUE(builder.Capped());
    const ByteMap map = builder.Finish(4 * kCap);
    EXPECT_FALSE(map.complete);
    EXPECT_EQ(map.regions.size(), 2 * kCap - 1) << "the regions held and a pad byte after each but the last";
    EXPECT_EQ(map.regions.back().kind, RegionKind::Strips) << "nothing unreferenced is claimed after the last";
    EXPECT_EQ(map.coverage.referenced, kCap + 1);
    EXPECT_EQ(map.coverage.pad, kCap - 1);
    EXPECT_EQ(map.coverage.unmapped, 2 * kCap);
    EXPECT_EQ(map.coverage.referenced + map.coverage.unreferenced + map.coverage.unmapped, map.fileSize);
}

} // namespace
} // namespace tagskop::audit
