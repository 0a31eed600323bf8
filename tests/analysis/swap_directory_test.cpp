/*
 * Checks SwapDirectory, which converts a big-endian directory held in a TDirBlock in place so that
 * EntryCount, Entry and NextOffset give the stored numbers. Entry count, tags, types, counts and
 * next offset are converted. How the 4-byte value field changes depends on the entry's type and
 * count, as the EntryCase table lists. Counts come out signed, and an entry count beyond the
 * block's room converts only the entries it holds. Swap32 and the bounds of Entry's index are
 * checked alongside.
 */
#include "analysis/dir_block.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace tagskop {
namespace {

using Bytes = std::array<std::uint8_t, 4>;

TEST(Swap32, ReversesTheFourBytes)
{
    EXPECT_EQ(Swap32(0x04030201u), 0x01020304u);
    EXPECT_EQ(Swap32(0x80000000u), 0x00000080u);
}

// expect is compared with TTiffEntry::value, the four field bytes after the conversion.
struct EntryCase {
    std::string name;
    // Written as the low byte of the big-endian 2-byte type, so any value up to 255, such as 200,
    // fits.
    std::uint8_t type;
    Bytes count;  // as stored big-endian
    Bytes field;  // as stored
    Bytes expect; // value field after the conversion
};

class SwapEntryTest : public ::testing::TestWithParam<EntryCase> {};

// One big-endian directory with the case's entry, followed by a second entry
// and the next offset, so that positions after the entry are checked too.
TEST_P(SwapEntryTest, ConvertsValueFieldByTypeAndCount)
{
    const EntryCase& c = GetParam();
    TDirBlock block;
    // Layout: 2-byte entry count, the case's 12-byte entry, a LONG entry with tag 0x1234 and value
    // 65536, and the next offset 256, all big-endian.
    const std::vector<std::uint8_t> raw = {
        0x00,       0x02,                           // two entries
        0x01,       0x03,       0x00,       c.type, // tag 0x0103, type
        c.count[0], c.count[1], c.count[2], c.count[3], c.field[0], c.field[1], c.field[2],
        c.field[3], 0x12,       0x34,       0x00,       0x04,       0x00,       0x00,
        0x00,       0x01,       0x00,       0x01,       0x00,       0x00, // LONG 65536
        0x00,       0x00,       0x01,       0x00,                         // next offset 256
    };
    std::copy(raw.begin(), raw.end(), block.bytes.begin());

    SwapDirectory(block);

    ASSERT_EQ(block.EntryCount(), 2);
    const TTiffEntry entry = block.Entry(1);
    EXPECT_EQ(entry.tag, 0x0103);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(entry.value, c.expect);
    const TTiffEntry second = block.Entry(2);
    EXPECT_EQ(second.tag, 0x1234);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.ValueLong(), 65536u);
    EXPECT_EQ(block.NextOffset(), 256u);
}

// SHORT or SSHORT with count 1 swap only their first two bytes. BYTE and ASCII with count 1, SHORT
// with count 0 and a count of −1 stay as stored. Every other row reverses all four bytes, LONG
// count 0 included. SHORT count 2 is reversed too, so its two values then read as 7 then 3.
INSTANTIATE_TEST_SUITE_P(
    BigEndianEntries, SwapEntryTest,
    ::testing::Values(
        EntryCase{"ShortCount1", kShort, {0, 0, 0, 1}, {0x00, 0x05, 0xAA, 0xBB}, {0x05, 0x00, 0xAA, 0xBB}},
        EntryCase{"SShortCount1", kSShort, {0, 0, 0, 1}, {0xFF, 0xFE, 0x01, 0x02}, {0xFE, 0xFF, 0x01, 0x02}},
        EntryCase{"ShortCount2", kShort, {0, 0, 0, 2}, {0x00, 0x03, 0x00, 0x07}, {0x07, 0x00, 0x03, 0x00}},
        EntryCase{"ShortCount0", kShort, {0, 0, 0, 0}, {0x00, 0x03, 0x00, 0x07}, {0x00, 0x03, 0x00, 0x07}},
        EntryCase{"LongCount1", kLong, {0, 0, 0, 1}, {0x00, 0x01, 0x00, 0x00}, {0x00, 0x00, 0x01, 0x00}},
        EntryCase{"LongCount0", kLong, {0, 0, 0, 0}, {0x01, 0x02, 0x03, 0x04}, {0x04, 0x03, 0x02, 0x01}},
        EntryCase{"RationalOffset", kRational, {0, 0, 0, 1}, {0x00, 0x00, 0x01, 0x00}, {0x00, 0x01, 0x00, 0x00}},
        EntryCase{"FloatCount1", kFloat, {0, 0, 0, 1}, {0x3F, 0x80, 0x00, 0x00}, {0x00, 0x00, 0x80, 0x3F}},
        EntryCase{"SLongCount1", kSLong, {0, 0, 0, 1}, {0xFF, 0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFF, 0xFF}},
        EntryCase{"ByteCount1", kByte, {0, 0, 0, 1}, {0xC8, 0x01, 0x02, 0x03}, {0xC8, 0x01, 0x02, 0x03}},
        EntryCase{"AsciiCount1", kAscii, {0, 0, 0, 1}, {'A', 0, 0, 0}, {'A', 0, 0, 0}},
        EntryCase{"AsciiCount4", kAscii, {0, 0, 0, 4}, {'a', 'b', 'c', 0}, {0, 'c', 'b', 'a'}},
        EntryCase{"NegativeCountUntouched", kShort, {0xFF, 0xFF, 0xFF, 0xFF}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        EntryCase{"UnknownTypeCount3", 200, {0, 0, 0, 3}, {1, 2, 3, 4}, {4, 3, 2, 1}}),
    testing::CaseName());

// A count of FF FF FF FF comes back as −1, so the converted count is signed.
TEST(SwapDirectory, CountIsConvertedAsSigned)
{
    TDirBlock block;
    const std::vector<std::uint8_t> raw = {0x00, 0x01, 0x00, 0xFE, 0x00, 0x03, 0xFF, 0xFF, 0xFF,
                                           0xFF, 1,    2,    3,    4,    0,    0,    0,    0};
    std::copy(raw.begin(), raw.end(), block.bytes.begin());
    SwapDirectory(block);
    EXPECT_EQ(block.Entry(1).tag, 0x00FE);
    EXPECT_EQ(block.Entry(1).count, -1);
}

// With no entries the next offset sits right after the count, at bytes 2 to 5; bytes 6 and 7 must
// stay as they were.
TEST(SwapDirectory, EmptyDirectoryConvertsCountAndNextOffsetOnly)
{
    TDirBlock block;
    const std::vector<std::uint8_t> raw = {0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x77, 0x66};
    std::copy(raw.begin(), raw.end(), block.bytes.begin());
    SwapDirectory(block);
    EXPECT_EQ(block.EntryCount(), 0);
    EXPECT_EQ(block.NextOffset(), 8u);
    EXPECT_EQ(block.bytes[6], 0x77);
    EXPECT_EQ(block.bytes[7], 0x66);
}

// The next offset is read behind the last entry the block holds, at entry position
// kMaxBlockEntries + 1, not behind 65535 entries. Byte 0x2A at its last position reads as 42 once
// swapped.
TEST(SwapDirectory, ConvertsNoMoreEntriesThanTheBlockHolds)
{
    TDirBlock block;
    block.bytes[0] = 0xFF; // 65535 entries, big-endian
    block.bytes[1] = 0xFF;
    const std::size_t next = TDirBlock::EntryPosition(kMaxBlockEntries + 1);
    block.bytes[next + 3] = 0x2A;
    SwapDirectory(block);
    EXPECT_EQ(block.EntryCount(), 65535);
    EXPECT_EQ(block.EntriesHeld(), kMaxBlockEntries);
    EXPECT_EQ(block.NextOffset(), 42u);
}

// 2^62 + 1 makes 12 × (i − 1) wrap to 0, so a check on the product alone
// would hand out entry 1 for it.
TEST(DirBlockEntry, OnlyIndicesOfTheBlocksRoomGiveAnEntry)
{
    TDirBlock block;
    // One byte 0x2A at the first tag byte of the last held entry reads as tag 0x2A, so Entry takes
    // the tag low byte first.
    block.bytes[TDirBlock::EntryPosition(kMaxBlockEntries)] = 0x2A;
    EXPECT_EQ(block.Entry(kMaxBlockEntries).tag, 0x2A);
    // Indices start at 1: 0 and anything past kMaxBlockEntries must throw std::out_of_range,
    // SIZE_MAX included.
    for (const std::size_t outside :
         {std::size_t{0}, kMaxBlockEntries + 1, (std::size_t{1} << 62) + 1, std::numeric_limits<std::size_t>::max()})
        EXPECT_THROW(block.Entry(outside), std::out_of_range) << outside;
}

} // namespace
} // namespace tagskop
