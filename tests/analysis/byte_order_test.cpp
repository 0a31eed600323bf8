#include "analysis/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tagskop {
namespace {

// Nine distinct bytes, so that a byte taken from the wrong place, or a load
// one byte off, shows in the number.
constexpr std::array<std::uint8_t, 9> kBytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xF0};

TEST(ByteOrder, LoadsEachWidthInEitherOrder)
{
    EXPECT_EQ(Load16(kBytes, 1, ByteOrder::Little), 0x4523u);
    EXPECT_EQ(Load16(kBytes, 1, ByteOrder::Big), 0x2345u);
    EXPECT_EQ(Load32(kBytes, 1, ByteOrder::Little), 0x89674523u);
    EXPECT_EQ(Load32(kBytes, 1, ByteOrder::Big), 0x23456789u);
    EXPECT_EQ(Load64(kBytes, 1, ByteOrder::Little), 0xF0EFCDAB89674523u);
    EXPECT_EQ(Load64(kBytes, 1, ByteOrder::Big), 0x23456789ABCDEFF0u);
}

// The last number that fits ends at the buffer's end; one byte further, or an
// offset past the end or near the top of the offsets, is a read outside it.
TEST(ByteOrder, AReadOutsideTheBufferThrows)
{
    const std::span<const std::uint8_t> bytes = kBytes;
    constexpr std::size_t kTop = std::numeric_limits<std::size_t>::max();
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        EXPECT_NO_THROW(Load16(bytes, 7, order));
        EXPECT_NO_THROW(Load32(bytes, 5, order));
        EXPECT_NO_THROW(Load64(bytes, 1, order));
        EXPECT_THROW(Load16(bytes, 8, order), std::out_of_range);
        EXPECT_THROW(Load32(bytes, 6, order), std::out_of_range);
        EXPECT_THROW(Load64(bytes, 2, order), std::out_of_range);
        EXPECT_THROW(Load16(bytes, 10, order), std::out_of_range);
        EXPECT_THROW(Load64(bytes, kTop - 3, order), std::out_of_range);
        EXPECT_THROW(Load32(bytes.first(0), 0, order), std::out_of_range);
    }
}

} // namespace
} // namespace tagskop
