#include "anatomy/structure.h"

#include "tests/anatomy/file_forms.h"
#include "tests/anatomy/recorded_structure.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tagskop::anatomy {
namespace {

using tagskop::testing::StructureBuilder;
using testing::FileForm;
using testing::Read;
using testing::RecordedIfd;

using Paths = std::vector<std::string>;

class StructureTest : public ::testing::TestWithParam<FileForm> {};

TEST_P(StructureTest, ChainGoesOnPastSixteenToItsZeroOffset)
{
    StructureBuilder file = GetParam().Builder();
    std::size_t next = 0;
    for (int i = 0; i < 20; ++i) {
        if (i > 0)
            file.PutOffset(next, file.Size());
        next = file.AppendIfd({file.Inline(256, 3, {static_cast<std::uint64_t>(i)}, 2)});
    }
    const auto read = Read(file.Bytes());
    ASSERT_EQ(read.ifds.size(), 20u);
    EXPECT_EQ(read.ifds[19].ifd.path, "IFD19");
    EXPECT_EQ(read.ifds[19].ifd.next, 0u);
    ASSERT_EQ(read.links.size(), 21u);
    EXPECT_EQ(read.links.back().outcome, LinkOutcome::Zero);
    EXPECT_EQ(read.links.back().link.path, "IFD20");
    EXPECT_EQ(read.links.back().link.parentPath, "IFD19");
    EXPECT_EQ(read.links.back().link.position, next);
}

TEST_P(StructureTest, LoopEndsTheChainAtTheIfdReadBefore)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t first = file.Size();
    const std::size_t next = file.AppendIfd({});
    file.PutOffset(next, file.Size());
    file.AppendIfd({}, first);
    const auto read = Read(file.Bytes());
    EXPECT_EQ(read.Paths(), (Paths{"IFD0", "IFD1"}));
    ASSERT_EQ(read.links.size(), 3u);
    EXPECT_EQ(read.links[2].outcome, LinkOutcome::Loop);
    EXPECT_EQ(read.links[2].link.offset, first);
}

TEST_P(StructureTest, ChildrenComeBeforeTheNextIfdEachWithItsOwnChain)
{
    const FileForm form = GetParam();
    StructureBuilder file = form.Builder();
    // IFD0 names two SubIFDs (values in an area) and has a next IFD; the
    // first SubIFD has a chain of its own.
    const std::size_t subIfds = file.AppendValues({0, 0}, file.OffsetSize());
    const std::size_t ifd0 = file.Size();
    const std::size_t next0 = file.AppendIfd({file.AtOffset(330, form.OffsetType(), 2, subIfds)});
    const std::size_t sub0 = file.Size();
    const std::size_t sub0Next = file.AppendIfd({});
    file.PutOffset(sub0Next, file.Size());
    file.AppendIfd({});
    const std::size_t sub1 = file.Size();
    file.AppendIfd({});
    file.PutOffset(next0, file.Size());
    file.AppendIfd({});
    file.PutOffset(subIfds, sub0);
    file.PutOffset(subIfds + file.OffsetSize(), sub1);
    file.SetFirstOffset(ifd0);

    const auto read = Read(file.Bytes());
    EXPECT_EQ(read.Paths(), (Paths{"IFD0", "IFD0/SubIFD0", "IFD0/SubIFD0+1", "IFD0/SubIFD1", "IFD1"}));
    EXPECT_EQ(read.ifds[1].ifd.depth, 1u);
    EXPECT_EQ(read.ifds[2].ifd.depth, 1u);
    EXPECT_EQ(read.ifds[4].ifd.depth, 0u);
    // Each Read link directly before its IFD; the child links say where
    // their offsets are stored.
    EXPECT_EQ(read.events,
              (Paths{"link IFD0", "ifd IFD0", "link IFD0/SubIFD0", "ifd IFD0/SubIFD0", "link IFD0/SubIFD0+1",
                     "ifd IFD0/SubIFD0+1", "link IFD0/SubIFD0+2", "link IFD0/SubIFD1", "ifd IFD0/SubIFD1",
                     "link IFD0/SubIFD1+1", "link IFD1", "ifd IFD1", "link IFD2"}));
    const IfdLink& second = read.links[4].link;
    EXPECT_EQ(second.kind, LinkKind::Child);
    EXPECT_EQ(second.tag, 330);
    EXPECT_EQ(second.parentPath, "IFD0");
    EXPECT_EQ(second.position, subIfds + file.OffsetSize());
}

TEST_P(StructureTest, ExifWithInteropAndGpsAreChildrenOfTheirOwnKinds)
{
    const FileForm form = GetParam();
    StructureBuilder file = form.Builder();
    const std::size_t ifd0 = file.Size();
    // Child offsets stand in the value field; filled in below.
    file.AppendIfd({file.Inline(34665, 4, {0}, 4), file.Inline(34853, 13, {0}, 4)});
    const std::size_t exif = file.Size();
    file.AppendIfd({file.Inline(40965, 4, {0}, 4)});
    const std::size_t interop = file.Size();
    file.AppendIfd({file.Inline(1, 2, {'R', '9', '8', 0}, 1)});
    const std::size_t gps = file.Size();
    file.AppendIfd({file.Inline(0, 1, {2, 3, 0, 0}, 1)});
    file.PutNumber(file.FieldPosition(ifd0, 0), exif, 4);
    file.PutNumber(file.FieldPosition(ifd0, 1), gps, 4);
    file.PutNumber(file.FieldPosition(exif, 0), interop, 4);

    const auto read = Read(file.Bytes());
    EXPECT_EQ(read.Paths(), (Paths{"IFD0", "IFD0/Exif", "IFD0/Exif/Interop", "IFD0/GPS"}));
    ASSERT_EQ(read.ifds.size(), 4u);
    EXPECT_EQ(read.ifds[1].ifd.kind, IfdKind::Exif);
    EXPECT_EQ(read.ifds[2].ifd.kind, IfdKind::Interop);
    EXPECT_EQ(read.ifds[2].ifd.depth, 2u);
    EXPECT_EQ(read.ifds[3].ifd.kind, IfdKind::Gps);
    const auto gpsLink =
        std::find_if(read.links.begin(), read.links.end(), [](const auto& l) { return l.link.path == "IFD0/GPS"; });
    ASSERT_NE(gpsLink, read.links.end());
    EXPECT_EQ(gpsLink->link.tag, 34853);
    EXPECT_EQ(gpsLink->link.position, file.FieldPosition(ifd0, 1));
}

TEST_P(StructureTest, OffsetsOutsideTheFileOrInTheHeaderAreNotRead)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t next = file.AppendIfd({file.Inline(330, GetParam().OffsetType(), {3}, file.OffsetSize())});
    file.PutOffset(next, 1'000'000);
    const auto read = Read(file.Bytes());
    EXPECT_EQ(read.Paths(), (Paths{"IFD0"}));
    ASSERT_EQ(read.links.size(), 3u);
    EXPECT_EQ(read.links[1].outcome, LinkOutcome::InHeader);
    EXPECT_EQ(read.links[1].link.path, "IFD0/SubIFD0");
    EXPECT_EQ(read.links[2].outcome, LinkOutcome::PastEnd);
}

TEST_P(StructureTest, FirstOffsetJustPastTheHeaderIsReadAndOneInsideIsNot)
{
    StructureBuilder file = GetParam().Builder();
    file.AppendIfd({});
    file.SetFirstOffset(file.BigTiff() ? 15 : 7);
    const auto inHeader = Read(file.Bytes());
    EXPECT_TRUE(inHeader.ifds.empty());
    ASSERT_EQ(inHeader.links.size(), 1u);
    EXPECT_EQ(inHeader.links[0].outcome, LinkOutcome::InHeader);
}

TEST_P(StructureTest, ShortIfdGivesTheEntriesWhollyInsideTheFile)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t ifd = file.Size();
    file.AppendIfd({file.Inline(256, 3, {1}, 2), file.Inline(257, 3, {2}, 2), file.Inline(258, 3, {8}, 2)});
    file.PutNumber(ifd, 5, file.CountSize());
    // Cut inside the third entry: two stay whole.
    file.Truncate(ifd + file.CountSize() + 2 * file.EntrySize() + 3);
    const auto read = Read(file.Bytes());
    ASSERT_EQ(read.ifds.size(), 1u);
    const RecordedIfd& cut = read.ifds[0];
    EXPECT_EQ(cut.ifd.declaredCount, 5u);
    EXPECT_EQ(cut.ifd.declaredSize, file.CountSize() + 5 * file.EntrySize() + file.OffsetSize());
    EXPECT_TRUE(cut.ifd.truncated);
    EXPECT_FALSE(cut.ifd.next.has_value());
    ASSERT_EQ(cut.entries.size(), 2u);
    EXPECT_EQ(cut.entries[1].tag, 257);
    EXPECT_EQ(cut.entries[1].position, ifd + file.CountSize() + file.EntrySize());
    EXPECT_EQ(read.links.size(), 1u);
}

TEST_P(StructureTest, NextOffsetCutByTheEndIsAbsent)
{
    StructureBuilder file = GetParam().Builder();
    file.AppendIfd({file.Inline(256, 3, {1}, 2)});
    file.Truncate(file.Size() - 1);
    const auto read = Read(file.Bytes());
    ASSERT_EQ(read.ifds.size(), 1u);
    EXPECT_EQ(read.ifds[0].entries.size(), 1u);
    EXPECT_TRUE(read.ifds[0].ifd.truncated);
    EXPECT_FALSE(read.ifds[0].ifd.next.has_value());
}

TEST_P(StructureTest, EntryFactsAsStored)
{
    const FileForm form = GetParam();
    StructureBuilder file = form.Builder();
    const std::size_t ifd = file.Size();
    // Three SHORTs fill 6 bytes: in the value field of a BigTIFF only.
    file.AppendIfd(
        {file.AtOffset(258, 3, 3, 0x1234), file.AtOffset(273, 4, 0xFFFFFFFFu, 0x20), file.AtOffset(700, 99, 5, 0x40)});
    const auto read = Read(file.Bytes());
    ASSERT_EQ(read.ifds.size(), 1u);
    const std::vector<Entry>& entries = read.ifds[0].entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].position, ifd + file.CountSize());
    EXPECT_EQ(entries[0].count, 3u);
    EXPECT_EQ(entries[0].byteSize, 6u);
    EXPECT_EQ(entries[0].inField, form.bigTiff);
    EXPECT_EQ(entries[0].valueOffset, 0x1234u);
    EXPECT_EQ(entries[1].byteSize, 4ull * 0xFFFFFFFFu) << "a classic count times its size, beyond 32 bits";
    EXPECT_FALSE(entries[1].inField);
    EXPECT_FALSE(entries[2].byteSize.has_value()) << "an unknown type has no size";
    EXPECT_FALSE(entries[2].inField);
}

TEST_P(StructureTest, ChildrenNestedBeyondTheDepthCapAreNotRead)
{
    const FileForm form = GetParam();
    StructureBuilder file = form.Builder();
    // Each IFD names the next as its SubIFD, deeper than the cap allows.
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < kMaxDepth + 3; ++i) {
        const std::size_t ifd = file.Size();
        file.AppendIfd({file.Inline(330, form.OffsetType(), {0}, file.OffsetSize())});
        fields.push_back(file.FieldPosition(ifd, 0));
        if (i > 0)
            file.PutOffset(fields[i - 1], ifd);
    }
    const auto read = Read(file.Bytes());
    ASSERT_EQ(read.ifds.size(), kMaxDepth + 1);
    EXPECT_EQ(read.ifds.back().ifd.depth, kMaxDepth);
    const auto capped = std::find_if(read.links.begin(), read.links.end(),
                                     [](const auto& l) { return l.outcome == LinkOutcome::Capped; });
    ASSERT_NE(capped, read.links.end());
    EXPECT_EQ(capped->link.parentPath, read.ifds.back().ifd.path);
}

TEST_P(StructureTest, ChildrenOfOneIfdBeyondTheCapEndInOneCappedLink)
{
    const FileForm form = GetParam();
    StructureBuilder file = form.Builder();
    const std::size_t children = kMaxChildrenPerIfd + 10;
    const std::size_t ifd0 = file.Size();
    file.AppendIfd({file.AtOffset(330, form.OffsetType(), children, 0)});
    const std::size_t area = file.Size();
    file.PutOffset(file.FieldPosition(ifd0, 0), area);
    const std::size_t firstChild = area + children * file.OffsetSize();
    const std::size_t childSize = file.CountSize() + file.OffsetSize();
    for (std::size_t i = 0; i < children; ++i)
        file.AppendNumber(firstChild + i * childSize, file.OffsetSize());
    for (std::size_t i = 0; i < children; ++i)
        file.AppendIfd({});
    const auto read = Read(file.Bytes());
    EXPECT_EQ(read.ifds.size(), 1 + kMaxChildrenPerIfd);
    std::size_t capped = 0;
    for (const auto& link : read.links)
        capped += link.outcome == LinkOutcome::Capped;
    EXPECT_EQ(capped, 1u);
}

INSTANTIATE_TEST_SUITE_P(Forms, StructureTest, testing::EveryFileForm(), testing::FileFormName());

TEST(StructureBounds, ChainBeyondTheCapOfIfdsEndsCapped)
{
    // Empty classic IFDs, each pointing to the next: 6 bytes each.
    StructureBuilder file(ByteOrder::Little, false);
    const std::size_t count = kMaxIfds + 1;
    for (std::size_t i = 0; i < count; ++i)
        file.AppendIfd({}, file.Size() + 6);
    file.PutOffset(file.Size() - 4, 0);
    struct Counter final : StructureVisitor {
        std::size_t ifds = 0;
        std::vector<LinkOutcome> last;
        void OnIfd(const Ifd&) override { ++ifds; }
        void OnLink(const IfdLink&, LinkOutcome outcome) override { last = {outcome}; }
    } counter;
    MemorySource source(file.Bytes());
    ReadStructure(source, file.Size(), counter);
    EXPECT_EQ(counter.ifds, kMaxIfds);
    EXPECT_EQ(counter.last, std::vector<LinkOutcome>{LinkOutcome::Capped});
}

} // namespace
} // namespace tagskop::anatomy
