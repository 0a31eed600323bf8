/*
 * Checks the 8-byte header readers on a TDirBlock: HeaderIsValid, then, for valid headers,
 * HeaderByteOrder and FirstDirectoryOffset. The cases expect only the marks "II" and "MM" to be
 * valid and bytes 2 and 3 to go unchecked. They expect the offset at bytes 4 to 7 to be read as an
 * unsigned 32-bit number in the mark's order.
 */
#include "analysis/tiff_header.h"

#include "tests/support/byte_orders.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tagskop {
namespace {

// Copies the header into the first 8 bytes of a default block; the rest of the block keeps its
// default contents.
TDirBlock BlockWithHeader(const std::array<std::uint8_t, 8>& header)
{
    TDirBlock block;
    std::copy(header.begin(), header.end(), block.bytes.begin());
    return block;
}

struct HeaderCase {
    std::string name;
    std::array<std::uint8_t, 8> bytes;
    bool valid;
    // Only compared when valid is true; the test returns before reaching them otherwise.
    ByteOrder order;
    std::uint32_t firstOffset;
};

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, MarkAndFirstOffset)
{
    const HeaderCase& c = GetParam();
    const TDirBlock block = BlockWithHeader(c.bytes);
    EXPECT_EQ(HeaderIsValid(block), c.valid);
    // An invalid header has no order or offset to compare.
    if (!c.valid)
        return;
    EXPECT_EQ(HeaderByteOrder(block), c.order);
    // For example "MM" with 80 00 00 00 gives 2147483648, so the top bit does not make the offset
    // negative.
    EXPECT_EQ(FirstDirectoryOffset(block), c.firstOffset);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Marks, HeaderTest,
    ::testing::Values(
        HeaderCase {.name = "LittleEndian", .bytes = {'I', 'I', 42, 0, 8, 0, 0, 0},
                    .valid = true, .order = ByteOrder::Little, .firstOffset = 8},
        HeaderCase {.name = "BigEndian", .bytes = {'M', 'M', 0, 42, 0, 0, 0, 8},
                    .valid = true, .order = ByteOrder::Big, .firstOffset = 8},
        HeaderCase {.name = "VersionNotTested", .bytes = {'I', 'I', 43, 0, 0x10, 0x20, 0, 0},
                    .valid = true, .order = ByteOrder::Little, .firstOffset = 0x2010},
        HeaderCase {.name = "TopBitStaysPositive", .bytes = {'M', 'M', 0, 42, 0x80, 0, 0, 0},
                    .valid = true, .order = ByteOrder::Big, .firstOffset = 2147483648u},
        HeaderCase {.name = "AllOnesOffset", .bytes = {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF},
                    .valid = true, .order = ByteOrder::Little, .firstOffset = 4294967295u},
        HeaderCase {.name = "MixedIM", .bytes = {'I', 'M', 42, 0, 8, 0, 0, 0},
                    .valid = false, .order = ByteOrder::Little, .firstOffset = 0},
        HeaderCase {.name = "MixedMI", .bytes = {'M', 'I', 0, 42, 0, 0, 0, 8},
                    .valid = false, .order = ByteOrder::Little, .firstOffset = 0},
        HeaderCase {.name = "LowerCaseii", .bytes = {'i', 'i', 42, 0, 8, 0, 0, 0},
                    .valid = false, .order = ByteOrder::Little, .firstOffset = 0},
        HeaderCase {.name = "LowerCasemm", .bytes = {'m', 'm', 0, 42, 0, 0, 0, 8},
                    .valid = false, .order = ByteOrder::Little, .firstOffset = 0},
        HeaderCase {.name = "OtherMark", .bytes = {'X', 'X', 42, 0, 8, 0, 0, 0},
                    .valid = false, .order = ByteOrder::Little, .firstOffset = 0},
        HeaderCase {.name = "Zeros", .bytes = {0, 0, 0, 0, 0, 0, 0, 0},
                    .valid = false, .order = ByteOrder::Little, .firstOffset = 0}),
    testing::CaseName());
// clang-format on

} // namespace
} // namespace tagskop
