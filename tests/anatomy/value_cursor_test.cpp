#include "analysis/memory_source.h"
#include "anatomy/value_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace tagskop::anatomy {
namespace {

// count big-endian SHORT values 0, 1, 2, … from offset 2 of a file of that
// many values (and the 2 bytes before them).
std::vector<std::uint8_t> Shorts(std::size_t count)
{
    std::vector<std::uint8_t> bytes(2);
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i >> 8));
        bytes.push_back(static_cast<std::uint8_t>(i));
    }
    return bytes;
}

ValuePlace AreaOf(std::uint64_t count)
{
    ValuePlace place;
    place.count = count;
    place.valueSize = 2;
    place.offset = 2;
    return place;
}

// The values the cursor delivers.
std::vector<std::uint64_t> Read(ValueCursor& cursor)
{
    std::vector<std::uint64_t> values;
    for (std::span<const std::uint8_t> value = cursor.Next(); !value.empty(); value = cursor.Next())
        values.push_back(LoadUnsigned(value, ByteOrder::Big));
    return values;
}

TEST(ValueCursor, DeliversEveryValueInOrderAcrossPieces)
{
    const std::vector<std::uint8_t> file = Shorts(5000);
    MemorySource source(file);
    ReadBudget budget = ReadBudget::ForFile(file.size());
    ValueCursor cursor(source, file.size(), AreaOf(5000), budget);
    const std::vector<std::uint64_t> values = Read(cursor);
    ASSERT_EQ(values.size(), 5000u);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(values[i], i);
    EXPECT_TRUE(cursor.Complete());
}

TEST(ValueCursor, StopsAtTheEndOfTheFileWhateverTheCountDeclares)
{
    const std::vector<std::uint8_t> file = Shorts(10);
    MemorySource source(file);
    ReadBudget budget = ReadBudget::ForFile(file.size());
    ValueCursor cursor(source, file.size(), AreaOf(std::uint64_t{1} << 62), budget);
    EXPECT_EQ(Read(cursor).size(), 10u);
    EXPECT_FALSE(cursor.Complete());
    EXPECT_FALSE(budget.spent);
}

TEST(ValueCursor, StopsWhereTheBudgetIsSpentAndSaysSo)
{
    const std::vector<std::uint8_t> file = Shorts(5000);
    MemorySource source(file);
    ReadBudget budget{1001, false};
    ValueCursor cursor(source, file.size(), AreaOf(5000), budget);
    EXPECT_EQ(Read(cursor).size(), 500u) << "whole values only";
    EXPECT_TRUE(budget.spent);
    EXPECT_FALSE(cursor.Complete());
}

TEST(ValueCursor, ReadsValuesInTheFieldWithoutTheFile)
{
    ValuePlace place;
    place.count = 4;
    place.valueSize = 2;
    place.inField = true;
    place.field = {0, 1, 0, 2, 0, 3, 0, 4};
    MemorySource nothing({});
    ReadBudget budget{0, false};
    ValueCursor cursor(nothing, 0, place, budget);
    EXPECT_EQ(Read(cursor), (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_TRUE(cursor.Complete());
}

} // namespace
} // namespace tagskop::anatomy
