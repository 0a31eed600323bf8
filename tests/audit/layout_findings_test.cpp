#include "audit/layout_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

class Gathered : public FindingSink {
public:
    void Report(Finding finding) override { findings.push_back(std::move(finding)); }
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const Finding& finding : findings)
            ids.emplace_back(KindOf(finding.id).name);
        return ids;
    }
    std::vector<Finding> findings;
};

Gathered LayoutOf(const std::vector<Reference>& references, std::uint64_t fileSize)
{
    MapBuilder builder;
    builder.AddOwner("IFD0");
    for (const Reference& reference : references)
        builder.Add(reference);
    Gathered gathered;
    ReportLayout(builder.Finish(fileSize), gathered);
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
              "the values of IFD0 tag 270 at 12-16 overlaps the strips of IFD0 tag 273 (block 0) at 8-18.");
}

TEST(LayoutFindings, SameBytesOfTwoKindsAreAnOverlap)
{
    const Gathered found =
        LayoutOf({kHeader, {8, 4, RegionKind::Strips, 0, 273, 0}, {8, 4, RegionKind::Values, 0, 270, 0}}, 12);
    EXPECT_EQ(found.Ids(), std::vector<std::string>{"overlap"});
}

TEST(LayoutFindings, RepeatedRangeIsOneSharedNoteWithItsCount)
{
    const Gathered found = LayoutOf({kHeader,
                                     {8, 4, RegionKind::Tiles, 0, 324, 0},
                                     {8, 4, RegionKind::Tiles, 0, 324, 1},
                                     {8, 4, RegionKind::Tiles, 0, 324, 2}},
                                    12);
    ASSERT_EQ(found.Ids(), std::vector<std::string>{"shared-range"});
    EXPECT_EQ(found.findings[0].text, "the tiles of IFD0 tag 324 (block 0) at 8-12 is referenced 3 times in all.");
}

TEST(LayoutFindings, UnreferencedBytesAreOneNoteWithTheTotalBeyondPad)
{
    const Gathered found = LayoutOf({kHeader,
                                     {8, 3, RegionKind::Values, 0, 270, 0},
                                     {12, 6, RegionKind::Ifd, 0, 0, 0},
                                     {20, 2, RegionKind::Values, 0, 305, 0}},
                                    30);
    ASSERT_EQ(found.Ids(), std::vector<std::string>{"unreferenced-bytes"});
    EXPECT_EQ(found.findings[0].offset, 18u);
    EXPECT_EQ(found.findings[0].text,
              "10 bytes (33.3% of the file) in 2 runs are referenced by no structure, the first at 18-20.");
}

} // namespace
} // namespace tagskop::audit
