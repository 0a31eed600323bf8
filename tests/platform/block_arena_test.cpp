#include "platform/block_arena.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tagskop {
namespace {

TEST(BlockArena, HandsOutItsBlocksInAddressOrderAndNoMore)
{
    BlockArena arena(100, 3, 1);
    std::uint8_t* first = arena.Take();
    ASSERT_NE(first, nullptr);
    std::uint8_t* const blocks[] = {first, arena.Take(), arena.Take()};
    EXPECT_EQ(blocks[1], first + 100);
    EXPECT_EQ(blocks[2], first + 200);
    EXPECT_EQ(arena.Take(), nullptr);
    // Every byte of each block is the block's own: written whole, each keeps
    // what was written into it (and under AddressSanitizer every byte of a
    // block taken is addressable).
    for (std::size_t i = 0; i < 3; ++i)
        std::fill(blocks[i], blocks[i] + 100, static_cast<std::uint8_t>(i + 1));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::count(blocks[i], blocks[i] + 100, static_cast<std::uint8_t>(i + 1)), 100) << "block " << i;
}

TEST(BlockArena, ABlockGivenBackIsTheNextTakenAndAgainAfterTheArenaRanOut)
{
    BlockArena arena(64, 2, 2);
    std::uint8_t* a = arena.Take();
    std::uint8_t* b = arena.Take();
    ASSERT_EQ(arena.Take(), nullptr);
    arena.GiveBack(a);
    EXPECT_EQ(arena.Take(), a);
    arena.GiveBack(b);
    arena.GiveBack(a);
    EXPECT_EQ(arena.Take(), a);
    EXPECT_EQ(arena.Take(), b);
    EXPECT_EQ(arena.Take(), nullptr);
}

#ifdef __SANITIZE_ADDRESS__
// Blocks lie side by side in one piece of memory; AddressSanitizer still sees
// each as memory of its own.
TEST(BlockArenaDeathTest, AReadPastABlockOrFromOneGivenBackIsReported)
{
    BlockArena arena(64, 2, 2);
    std::uint8_t* block = arena.Take();
    const volatile std::uint8_t* past = block + 64;
    EXPECT_DEATH(static_cast<void>(*past), "use-after-poison");
    arena.GiveBack(block);
    const volatile std::uint8_t* givenBack = block;
    EXPECT_DEATH(static_cast<void>(*givenBack), "use-after-poison");
}
#endif

} // namespace
} // namespace tagskop
