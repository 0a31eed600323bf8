#include "analysis/tiff_header.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tagskop {
namespace {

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
    ByteOrder order;
    std::uint32_t firstOffset;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, MarkAndFirstOffset)
{
    const HeaderCase& c = GetParam();
    const TDirBlock block = BlockWithHeader(c.bytes);
    EXPECT_EQ(HeaderIsValid(block), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(HeaderByteOrder(block), c.order);
    EXPECT_EQ(FirstDirectoryOffset(block), c.firstOffset);
}

INSTANTIATE_TEST_SUITE_P(Marks, HeaderTest,
    ::testing::Values(
        HeaderCase {"LittleEndian", {'I', 'I', 42, 0, 8, 0, 0, 0}, true, ByteOrder::Little, 8},
        HeaderCase {"BigEndian", {'M', 'M', 0, 42, 0, 0, 0, 8}, true, ByteOrder::Big, 8},
        HeaderCase {"VersionNotTested", {'I', 'I', 43, 0, 0x10, 0x20, 0, 0}, true, ByteOrder::Little, 0x2010},
        HeaderCase {"TopBitStaysPositive", {'M', 'M', 0, 42, 0x80, 0, 0, 0}, true, ByteOrder::Big, 2147483648u},
        HeaderCase {"AllOnesOffset", {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF}, true, ByteOrder::Little, 4294967295u},
        HeaderCase {"MixedIM", {'I', 'M', 42, 0, 8, 0, 0, 0}, false, ByteOrder::Little, 0},
        HeaderCase {"MixedMI", {'M', 'I', 0, 42, 0, 0, 0, 8}, false, ByteOrder::Little, 0},
        HeaderCase {"LowerCaseii", {'i', 'i', 42, 0, 8, 0, 0, 0}, false, ByteOrder::Little, 0},
        HeaderCase {"LowerCasemm", {'m', 'm', 0, 42, 0, 0, 0, 8}, false, ByteOrder::Little, 0},
        HeaderCase {"OtherMark", {'X', 'X', 42, 0, 8, 0, 0, 0}, false, ByteOrder::Little, 0},
        HeaderCase {"Zeros", {0, 0, 0, 0, 0, 0, 0, 0}, false, ByteOrder::Little, 0}),
    [](const auto& c) { return c.param.name; });

} // namespace
} // namespace tagskop
