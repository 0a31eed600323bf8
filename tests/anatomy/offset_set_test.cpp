#include "anatomy/offset_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tagskop::anatomy {
namespace {

// Offsets a small step apart share runs of slots, and the table grows
// several times on the way: every offset stays findable with its own mark,
// and a second insertion is refused.
TEST(OffsetSet, EveryOffsetKeepsItsMarkThroughGrowth)
{
    OffsetSet set;
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t i = 1; i <= 5000; ++i)
        offsets.push_back(i * 2);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        ASSERT_TRUE(set.Insert(offsets[i]));
        if (i % 3 == 0)
            set.LeaveWay(offsets[i]);
    }
    EXPECT_FALSE(set.Insert(offsets[0])) << "inserted twice";
    EXPECT_FALSE(set.Insert(offsets[1])) << "inserted twice";
    EXPECT_FALSE(set.Contains(1)) << "never there";
    EXPECT_FALSE(set.OnWay(1)) << "never there";
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_TRUE(set.Contains(offsets[i])) << offsets[i];
        EXPECT_EQ(set.OnWay(offsets[i]), i % 3 != 0) << offsets[i];
    }
    EXPECT_EQ(set.Size(), offsets.size());
}

// The largest offset a file may hold keeps clear of the mark's bit.
TEST(OffsetSet, TheMarkLeavesTheLargestOffsetWhole)
{
    constexpr std::uint64_t kLargest = (std::uint64_t{1} << 63) - 1;
    OffsetSet set;
    ASSERT_TRUE(set.Insert(kLargest));
    set.LeaveWay(kLargest);
    EXPECT_TRUE(set.Contains(kLargest));
    EXPECT_FALSE(set.OnWay(kLargest));
    EXPECT_FALSE(set.Contains(kLargest >> 1));
}

} // namespace
} // namespace tagskop::anatomy
