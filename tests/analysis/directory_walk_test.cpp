#include "analysis/directory_walk.h"

#include "analysis/memory_source.h"
#include "analysis/memory_table.h"
#include "tests/support/byte_orders.h"
#include "tests/support/case_name.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace tagskop {
namespace {

using testing::BothByteOrders;
using testing::CaseName;
using testing::TiffBuilder;
using Row = MemoryTable::Row;

// Tags that no catalogue decodes, so the walk's own rows stand alone.
constexpr std::uint16_t kPlainTag = 0x1000;

struct Walked {
    bool headerValid;
    MemoryTable table;
    AnalysisState state;
};

// Runs the walk the way the intake does: header bytes first, then the walk.
Walked Walk(const std::vector<std::uint8_t>& file, MemoryTable table = {}, AnalysisState state = {})
{
    MemorySource source(file);
    const bool valid = AnalyseDirectories(source, static_cast<std::int64_t>(file.size()), table, state, ".");
    return {valid, std::move(table), state};
}

std::vector<TiffBuilder::Entry> PlainEntries(const TiffBuilder& tiff, std::size_t n)
{
    std::vector<TiffBuilder::Entry> entries;
    for (std::size_t i = 0; i < n; ++i)
        entries.push_back(tiff.Short(static_cast<std::uint16_t>(kPlainTag + i), static_cast<std::uint16_t>(i)));
    return entries;
}

void ExpectCompleteWalk(const Walked& walked)
{
    EXPECT_EQ(walked.table.RowCount(), walked.state.rowCursor + 1);
}

class WalkByteOrder : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(WalkByteOrder, OneDirectoryGivesTheExactRows)
{
    const ByteOrder order = GetParam();
    TiffBuilder tiff(order);
    tiff.AppendDirectory({tiff.Short(kPlainTag, 1), {0x8001, 7, 0xFFFFFFFF, {}}, tiff.Long(0x00AB, 2)});

    const Walked walked = Walk(tiff.Bytes());

    ASSERT_TRUE(walked.headerValid);
    const std::vector<Row> expected = {
        {"Sektion", "Feld", "Wert"},     {order == ByteOrder::Big ? "Hdr M" : "Hdr I", "Adr IFD1", "00000008"},
        {"IFD", "Anz.Tags", "3"},        {"1000", "Typ/Anz", "3/1"},
        {"8001", "Typ/Anz", "7/-1"},     {"00AB", "Typ/Anz", "4/1"},
        {"IFD", "Adr IFDx", "00000000"},
    };
    EXPECT_EQ(walked.table.Rows(), expected);
    EXPECT_EQ(walked.table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
    ExpectCompleteWalk(walked);
}

TEST_P(WalkByteOrder, TwentyChainedDirectoriesStopAfterSixteen)
{
    TiffBuilder tiff(GetParam());
    for (int i = 0; i < 20; ++i) {
        const std::size_t nextField = tiff.AppendDirectory({tiff.Short(kPlainTag, 0)});
        tiff.Put32(nextField, static_cast<std::uint32_t>(nextField + 4));
    }
    const Walked walked = Walk(tiff.Bytes());

    EXPECT_EQ(walked.table.StatusLine(), "16 Directories (0 Daten-Blöcke)");
    const auto& rows = walked.table.Rows();
    ASSERT_EQ(rows.size(), 2u + 16u * 3u);
    // The sixteenth directory still shows the offset of the seventeenth.
    EXPECT_EQ(rows.back()[2], "00000128"); // 8 + 16 * 18
    ExpectCompleteWalk(walked);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, WalkByteOrder, BothByteOrders(), CaseName());

TEST(DirectoryWalk, BigEndianFileGivesTheSameRowsAsLittleEndian)
{
    auto build = [](ByteOrder order) {
        TiffBuilder tiff(order);
        const std::size_t next = tiff.AppendDirectory(
            {tiff.Short(kPlainTag, 5), tiff.Long(kPlainTag + 1, 70000), {kPlainTag + 2, 3, 2, tiff.FieldShorts(1, 3)}});
        tiff.Put32(next, static_cast<std::uint32_t>(tiff.Size()));
        tiff.AppendDirectory({});
        return Walk(tiff.Bytes());
    };
    Walked little = build(ByteOrder::Little);
    Walked big = build(ByteOrder::Big);
    auto bigRows = big.table.Rows();
    bigRows[1][0] = "Hdr I";
    EXPECT_EQ(bigRows, little.table.Rows());
    EXPECT_EQ(big.table.StatusLine(), "2 Directories (0 Daten-Blöcke)");
}

TEST(DirectoryWalk, SelfLoopIsListedSixteenTimes)
{
    TiffBuilder tiff;
    tiff.AppendDirectory({tiff.Short(kPlainTag, 0)}, 8);
    const Walked walked = Walk(tiff.Bytes());
    EXPECT_EQ(walked.table.StatusLine(), "16 Directories (0 Daten-Blöcke)");
    const auto& rows = walked.table.Rows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), Row{"IFD", "Adr IFDx", "00000008"}), 16);
}

struct StopCase {
    std::string name;
    std::uint32_t next; // a value, or 0xFFFFFFFF for the file size (30 bytes)
    std::string shown;
};

class NextOffsetNotFollowed : public ::testing::TestWithParam<StopCase> {};

TEST_P(NextOffsetNotFollowed, IsShownAndEndsTheChain)
{
    TiffBuilder tiff;
    const std::size_t nextField = tiff.AppendDirectory({tiff.Short(kPlainTag, 0)});
    tiff.AppendBytes({0, 0, 0, 0});
    const std::uint32_t next =
        GetParam().next == 0xFFFFFFFF ? static_cast<std::uint32_t>(tiff.Size()) : GetParam().next;
    tiff.Put32(nextField, next);

    const Walked walked = Walk(tiff.Bytes());
    EXPECT_EQ(walked.table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
    EXPECT_EQ(walked.table.Rows().back(), (Row{"IFD", "Adr IFDx", GetParam().shown}));
}

INSTANTIATE_TEST_SUITE_P(Offsets, NextOffsetNotFollowed,
                         ::testing::Values(StopCase{"Zero", 0, "00000000"},
                                           StopCase{"FileSize", 0xFFFFFFFF, "0000001E"},
                                           StopCase{"PastTheEnd", 1000, "000003E8"},
                                           StopCase{"TopBitSet", 0x80000000u, "80000000"},
                                           StopCase{"AllOnes", 0xFFFFFFFEu, "FFFFFFFE"}),
                         CaseName());

TEST(DirectoryWalk, EmptyDirectoryShowsCountAndNextOffset)
{
    TiffBuilder tiff;
    tiff.AppendDirectory({}, 0x12345678);
    const Walked walked = Walk(tiff.Bytes());
    const std::vector<Row> tail(walked.table.Rows().begin() + 2, walked.table.Rows().end());
    EXPECT_EQ(tail, (std::vector<Row>{{"IFD", "Anz.Tags", "0"}, {"IFD", "Adr IFDx", "12345678"}}));
}

TEST(DirectoryWalk, FirstDirectoryPastTheEndReadsAsEmpty)
{
    TiffBuilder tiff;
    tiff.SetFirstOffset(0x7FFFFFF0);
    MemoryTable previous;
    previous.SetRowCount(300);
    AnalysisState stale;
    stale.dirBlock.bytes.fill(0xAB); // an earlier file's bytes must not show
    const Walked walked = Walk(tiff.Bytes(), previous, stale);
    const std::vector<Row> expected = {
        {"Sektion", "Feld", "Wert"},
        {"Hdr I", "Adr IFD1", "7FFFFFF0"},
        {"IFD", "Anz.Tags", "0"},
        {"IFD", "Adr IFDx", "00000000"},
    };
    EXPECT_EQ(walked.table.Rows(), expected);
    EXPECT_EQ(walked.table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
}

TEST(DirectoryWalk, ShortFileReadsMissingHeaderBytesAsZero)
{
    AnalysisState stale;
    stale.dirBlock.bytes.fill('I');
    const Walked walked = Walk({'I', 'I', 42}, {}, stale);
    ASSERT_TRUE(walked.headerValid);
    EXPECT_EQ(walked.table.Rows()[1], (Row{"Hdr I", "Adr IFD1", "00000000"}));
    EXPECT_EQ(walked.table.StatusLine(), "1 Directories (0 Daten-Blöcke)");
}

TEST(DirectoryWalk, InvalidHeaderCutsTableToTitleRowAndKeepsStatus)
{
    MemoryTable previous;
    previous.SetRowCount(500);
    previous.SetStatusLine("3 Directories (9 Daten-Blöcke)");
    const Walked walked = Walk({'I', 'M', 42, 0, 8, 0, 0, 0}, previous);
    EXPECT_FALSE(walked.headerValid);
    EXPECT_EQ(walked.table.Rows(), (std::vector<Row>{{"Sektion", "Feld", "Wert"}}));
    EXPECT_EQ(walked.table.StatusLine(), "3 Directories (9 Daten-Blöcke)");
}

struct LongCase {
    std::string name;
    std::size_t count;
    std::string next; // the next-directory offset shown: 8 + 2 + 12 * count + 4
};

// Four hexadecimal digits, as the tag column shows a tag.
std::string Hex4(std::size_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04zX", value);
    return text;
}

class LongDirectory : public ::testing::TestWithParam<std::tuple<LongCase, ByteOrder>> {};

// Directories longer than the first read: every entry and the next offset
// are the file's own, and the chain goes on.
TEST_P(LongDirectory, ListsItsOwnEntriesAndFollowsTheChain)
{
    const auto& [c, order] = GetParam();
    const std::size_t n = c.count;
    TiffBuilder tiff(order);
    const auto entries = PlainEntries(tiff, n);
    const std::size_t nextField = tiff.AppendDirectory(entries);
    tiff.Put32(nextField, static_cast<std::uint32_t>(tiff.Size()));
    tiff.AppendDirectory({tiff.Short(kPlainTag, 9)});

    AnalysisState stale;
    stale.dirBlock.bytes.fill(0xAB);
    const Walked walked = Walk(tiff.Bytes(), {}, stale);

    const std::size_t listed = std::min<std::size_t>(n, kMaxBlockEntries);
    const auto& rows = walked.table.Rows();
    ASSERT_EQ(rows.size(), 2 + (listed + 2) + 3);
    EXPECT_EQ(rows[2], (Row{"IFD", "Anz.Tags", std::to_string(n)}));
    for (std::size_t i = 0; i < listed; ++i)
        ASSERT_EQ(rows[3 + i][0], Hex4(kPlainTag + i)) << "entry " << i + 1;
    EXPECT_EQ(rows[3 + listed], (Row{"IFD", "Adr IFDx", c.next}));
    EXPECT_EQ(walked.table.StatusLine(), "2 Directories (0 Daten-Blöcke)");
    ExpectCompleteWalk(walked);
}

INSTANTIATE_TEST_SUITE_P(Counts, LongDirectory,
                         ::testing::Combine(::testing::Values(LongCase{"Entries42", 42, "00000206"},
                                                              LongCase{"Entries43", 43, "00000212"},
                                                              LongCase{"Entries341", 341, "0000100A"},
                                                              LongCase{"Entries342", 342, "00001016"},
                                                              LongCase{"Entries1000", 1000, "00002EEE"}),
                                            BothByteOrders()),
                         CaseName());

TEST(DirectoryWalk, DirectoryCutShortByTheEndOfTheFileReadsZeros)
{
    TiffBuilder tiff;
    tiff.AppendDirectory(PlainEntries(tiff, 60));
    std::vector<std::uint8_t> file = tiff.Bytes();
    file.resize(8 + 2 + 12 * 50); // entries 51 to 60 and the next offset are missing
    AnalysisState stale;
    stale.dirBlock.bytes.fill(0xAB);
    const Walked walked = Walk(file, {}, stale);
    const auto& rows = walked.table.Rows();
    ASSERT_EQ(rows.size(), 2u + 62u);
    EXPECT_EQ(rows[3 + 50], (Row{"0000", "Typ/Anz", "0/0"}));
    EXPECT_EQ(rows.back(), (Row{"IFD", "Adr IFDx", "00000000"}));
}

TEST(DirectoryWalk, ChainGrowsTheTableByRowsWritten)
{
    TiffBuilder tiff(ByteOrder::Big);
    std::size_t next = tiff.AppendDirectory(PlainEntries(tiff, 3));
    for (int i = 0; i < 3; ++i) {
        tiff.Put32(next, static_cast<std::uint32_t>(tiff.Size()));
        next = tiff.AppendDirectory(PlainEntries(tiff, static_cast<std::size_t>(i)));
    }
    MemoryTable previous;
    previous.SetRowCount(1000);
    const Walked walked = Walk(tiff.Bytes(), previous);
    EXPECT_EQ(walked.table.RowCount(), 2 + 5 + 2 + 3 + 4);
    EXPECT_EQ(walked.table.StatusLine(), "4 Directories (0 Daten-Blöcke)");
    ExpectCompleteWalk(walked);
}

} // namespace
} // namespace tagskop
