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
    EXPECT_EQ(set.MarkOf(1), OffsetSet::Mark::Absent) << "never there";
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_EQ(set.MarkOf(offsets[i]), i % 3 != 0 ? OffsetSet::Mark::OnWay : OffsetSet::Mark::Read) << offsets[i];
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
    EXPECT_EQ(set.MarkOf(kLargest), OffsetSet::Mark::Read);
    EXPECT_EQ(set.MarkOf(kLargest >> 1), OffsetSet::Mark::Absent);
}

} // namespace
} // namespace tagskop::anatomy
