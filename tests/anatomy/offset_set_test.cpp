#include "anatomy/offset_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tagskop::anatomy {
namespace {

// Offsets a small step apart share runs of slots; taking some out must
// leave every other one findable, and each taken one gone.
TEST(OffsetSet, EraseKeepsEveryOtherOffsetFindable)
{
    OffsetSet set;
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t i = 1; i <= 5000; ++i)
        offsets.push_back(i * 2);
    for (const std::uint64_t offset : offsets)
        ASSERT_TRUE(set.Insert(offset));
    for (std::size_t i = 0; i < offsets.size(); i += 3)
        ASSERT_TRUE(set.Erase(offsets[i]));
    EXPECT_FALSE(set.Erase(offsets[0])) << "erased twice";
    EXPECT_FALSE(set.Erase(1)) << "never there";
    for (std::size_t i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(set.Contains(offsets[i]), i % 3 != 0) << offsets[i];
    EXPECT_EQ(set.Size(), offsets.size() - (offsets.size() + 2) / 3);
    for (std::size_t i = 0; i < offsets.size(); i += 3)
        EXPECT_TRUE(set.Insert(offsets[i]));
    EXPECT_EQ(set.Size(), offsets.size());
}

} // namespace
} // namespace tagskop::anatomy
