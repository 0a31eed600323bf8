#include "anatomy/entry_values.h"

#include "tests/anatomy/file_forms.h"
#include "tests/anatomy/recorded_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tagskop::anatomy {
namespace {

using tagskop::testing::StructureBuilder;
using testing::FileForm;
using U = std::vector<std::uint64_t>;
using S = std::vector<std::int64_t>;
using R = std::vector<Ratio<std::uint32_t>>;
using SR = std::vector<Ratio<std::int32_t>>;
using D = std::vector<double>;

// A file of one IFD with the given entries; its entries as read.
struct OneIfd {
    std::vector<std::uint8_t> bytes;
    StructureHeader header;
    std::vector<Entry> entries;

    EntryValues Values(std::size_t index, std::uint64_t cap = 65536) const
    {
        MemorySource source(bytes);
        ReadBudget budget = ReadBudget::ForFile(bytes.size());
        return ReadValues(source, header, entries.at(index), bytes.size(), cap, budget);
    }
};

OneIfd Reading(const StructureBuilder& file)
{
    auto read = testing::Read(file.Bytes());
    return {file.Bytes(), read.headers.at(0), read.ifds.at(0).entries};
}

class EntryValuesTest : public ::testing::TestWithParam<FileForm> {};

TEST_P(EntryValuesTest, EveryTypeFromItsValueArea)
{
    StructureBuilder file = GetParam().Builder();
    const std::uint64_t f32 = 0x3FC00000;            // 1.5f
    const std::uint64_t f64 = 0xC004000000000000ull; // -2.5
    const std::uint64_t nan = 0x7FF8000000000000ull;
    const std::size_t bytes = file.AppendValues({1, 2, 255, 0, 9, 10, 11, 12, 13}, 1);
    const std::size_t ascii = file.AppendValues({'a', 'b', 0, 'c', 'd', 0, 'x', 'y', 0}, 1);
    const std::size_t shorts = file.AppendValues({1, 65535, 3, 4, 5}, 2);
    const std::size_t sshorts = file.AppendValues({0xFFFF, 0x8000, 7, 8, 9}, 2);
    const std::size_t longs = file.AppendValues({0xFFFFFFFFu, 2, 3}, 4);
    const std::size_t slongs = file.AppendValues({0x80000000u, 1, 0xFFFFFFFFu}, 4);
    const std::size_t rationals = file.AppendValues({1, 0, 0xFFFFFFFFu, 2}, 4);
    const std::size_t srationals = file.AppendValues({0xFFFFFFFFu, 3, 5, 0}, 4);
    const std::size_t floats = file.AppendValues({f32, 0x7F800000, 0}, 4);
    const std::size_t doubles = file.AppendValues({f64, nan}, 8);
    const std::size_t eights = file.AppendValues({0xFFFFFFFFFFFFFFFFull, 1ull << 40}, 8);
    const std::size_t sbytes = file.AppendValues({0x80, 0x7F, 0xFF, 0, 1, 2, 3, 4, 5}, 1);
    file.SetFirstOffset(file.Size());
    file.AppendIfd({
        file.AtOffset(1, 1, 9, bytes),
        file.AtOffset(2, 2, 9, ascii),
        file.AtOffset(3, 3, 5, shorts),
        file.AtOffset(4, 4, 3, longs),
        file.AtOffset(5, 5, 2, rationals),
        file.AtOffset(6, 6, 9, sbytes),
        file.AtOffset(7, 7, 9, bytes),
        file.AtOffset(8, 8, 5, sshorts),
        file.AtOffset(9, 9, 3, slongs),
        file.AtOffset(10, 10, 2, srationals),
        file.AtOffset(11, 11, 3, floats),
        file.AtOffset(12, 12, 2, doubles),
        file.AtOffset(13, 13, 3, longs),
        file.AtOffset(16, 16, 2, eights),
        file.AtOffset(17, 17, 2, eights),
        file.AtOffset(18, 18, 2, eights),
        file.AtOffset(14, 14, 2, eights),
    });
    const OneIfd ifd = Reading(file);
    ASSERT_EQ(ifd.entries.size(), 17u);
    EXPECT_EQ(ifd.Values(0).values, ValueList(U{1, 2, 255, 0, 9, 10, 11, 12, 13}));
    EXPECT_EQ(ifd.Values(1).values, ValueList(std::string("ab\0cd\0xy\0", 9)));
    EXPECT_EQ(ifd.Values(2).values, ValueList(U{1, 65535, 3, 4, 5}));
    EXPECT_EQ(ifd.Values(3).values, ValueList(U{0xFFFFFFFFu, 2, 3}));
    EXPECT_EQ(ifd.Values(4).values, ValueList(R{{1, 0}, {0xFFFFFFFFu, 2}}));
    EXPECT_EQ(ifd.Values(5).values, ValueList(S{-128, 127, -1, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ifd.Values(6).values, ValueList(U{1, 2, 255, 0, 9, 10, 11, 12, 13}));
    EXPECT_EQ(ifd.Values(7).values, ValueList(S{-1, -32768, 7, 8, 9}));
    EXPECT_EQ(ifd.Values(8).values, ValueList(S{-2147483648ll, 1, -1}));
    EXPECT_EQ(ifd.Values(9).values, ValueList(SR{{-1, 3}, {5, 0}}));
    EXPECT_EQ(ifd.Values(10).values, ValueList(D{1.5, std::numeric_limits<double>::infinity(), 0.0}));
    const EntryValues realDoubles = ifd.Values(11);
    ASSERT_TRUE(std::holds_alternative<D>(realDoubles.values));
    EXPECT_EQ(std::get<D>(realDoubles.values).at(0), -2.5);
    EXPECT_TRUE(std::isnan(std::get<D>(realDoubles.values).at(1)));
    EXPECT_EQ(ifd.Values(12).values, ValueList(U{0xFFFFFFFFu, 2, 3}));
    EXPECT_EQ(ifd.Values(13).values, ValueList(U{0xFFFFFFFFFFFFFFFFull, 1ull << 40}));
    EXPECT_EQ(ifd.Values(14).values, ValueList(S{-1, 1ll << 40}));
    EXPECT_EQ(ifd.Values(15).values, ValueList(U{0xFFFFFFFFFFFFFFFFull, 1ull << 40}));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_TRUE(ifd.Values(i).complete) << "entry " << i;
    const EntryValues unknown = ifd.Values(16);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(unknown.values));
    EXPECT_FALSE(unknown.complete);
}

TEST_P(EntryValuesTest, ValuesInTheValueFieldInTheFilesOrder)
{
    StructureBuilder file = GetParam().Builder();
    file.AppendIfd({file.Inline(258, 3, {8, 16}, 2), file.Inline(1, 1, {1, 2, 3, 4}, 1),
                    file.Inline(9, 9, {0xFFFFFFFEu}, 4), file.Inline(2, 2, {'a', 'b', 'c', 0}, 1),
                    file.Inline(11, 11, {0x3FC00000}, 4), file.Inline(3, 3, {}, 2)});
    const OneIfd ifd = Reading(file);
    EXPECT_EQ(ifd.Values(0).values, ValueList(U{8, 16}));
    EXPECT_EQ(ifd.Values(1).values, ValueList(U{1, 2, 3, 4}));
    EXPECT_EQ(ifd.Values(2).values, ValueList(S{-2}));
    EXPECT_EQ(ifd.Values(3).values, ValueList(std::string("abc\0", 4)));
    EXPECT_EQ(ifd.Values(4).values, ValueList(D{1.5}));
    EXPECT_EQ(ifd.Values(5).values, ValueList(U{}));
    for (std::size_t i = 0; i < ifd.entries.size(); ++i)
        EXPECT_TRUE(ifd.Values(i).complete) << "entry " << i;
}

TEST_P(EntryValuesTest, CapAndTheEndOfTheFileLeaveTheValuesIncomplete)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t area = file.AppendValues({10, 11, 12, 13, 14, 15}, 2);
    file.SetFirstOffset(file.Size());
    file.AppendIfd({file.AtOffset(273, 3, 6, area), file.AtOffset(279, 4, 0xFFFFFFFFu, area),
                    file.AtOffset(280, 4, 3, 1'000'000)});
    const OneIfd ifd = Reading(file);
    const EntryValues capped = ifd.Values(0, 4);
    EXPECT_EQ(capped.values, ValueList(U{10, 11, 12, 13}));
    EXPECT_FALSE(capped.complete);
    EXPECT_TRUE(ifd.Values(0, 6).complete);

    // 2^32 − 1 LONGs declared from the area: what the file holds is read.
    const EntryValues huge = ifd.Values(1, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(huge.complete);
    const std::uint64_t inFile = (file.Size() - area) / 4;
    EXPECT_EQ(std::get<U>(huge.values).size(), inFile);
    MemorySource source(ifd.bytes);
    std::uint64_t visited = 0;
    ReadBudget budget = ReadBudget::ForFile(ifd.bytes.size());
    const bool all = ForEachUnsigned(source, ifd.header, ifd.entries[1], ifd.bytes.size(), budget,
                                     [&](std::uint64_t index, std::uint64_t) { visited = index + 1; });
    EXPECT_FALSE(all);
    EXPECT_EQ(visited, inFile);

    const EntryValues pastEnd = ifd.Values(2);
    EXPECT_EQ(pastEnd.values, ValueList(U{}));
    EXPECT_FALSE(pastEnd.complete);
}

// Entry after entry into one EntryValues, forwards and backwards: each read
// gives what a fresh one gives, nothing left of the entry before (its
// values, its kind of list, its completeness).
TEST_P(EntryValuesTest, StorageReusedAcrossEntriesHoldsOnlyTheLastEntrysValues)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t shorts = file.AppendValues({1, 2, 3, 4, 5, 6, 7, 8, 9}, 2);
    const std::size_t text = file.AppendValues({'a', 'b', 0}, 1);
    file.SetFirstOffset(file.Size());
    file.AppendIfd({file.AtOffset(1, 3, 9, shorts), file.AtOffset(2, 3, 2, shorts), file.AtOffset(3, 2, 3, text),
                    file.AtOffset(4, 99, 2, shorts), file.AtOffset(5, 8, 3, shorts), file.AtOffset(6, 3, 3, 1'000'000),
                    file.Inline(7, 3, {}, 2), file.AtOffset(8, 3, 9, shorts)});
    const OneIfd ifd = Reading(file);
    ASSERT_EQ(ifd.entries.size(), 8u);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < ifd.entries.size(); ++i)
        order.push_back(i);
    for (const bool backwards : {false, true}) {
        if (backwards)
            std::reverse(order.begin(), order.end());
        MemorySource source(ifd.bytes);
        ReadBudget budget = ReadBudget::ForFile(ifd.bytes.size());
        EntryValues reused;
        for (const std::size_t i : order) {
            for (const std::uint64_t cap : {std::uint64_t{65536}, std::uint64_t{4}}) {
                SCOPED_TRACE(::testing::Message() << "entry " << i << " cap " << cap << (backwards ? " backwards" : ""));
                ReadValues(source, ifd.header, ifd.entries[i], ifd.bytes.size(), cap, budget, reused);
                const EntryValues fresh = ifd.Values(i, cap);
                EXPECT_EQ(reused.values, fresh.values);
                EXPECT_EQ(reused.complete, fresh.complete);
            }
        }
    }
}

// Entries that share one value area draw on one budget of the file: the
// area's bytes are paid for each time, values in the field never.
TEST_P(EntryValuesTest, EntriesSharingAnAreaStopWhereTheFilesBudgetIsSpent)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t area = file.AppendValues({1, 2, 3, 4, 5, 6, 7, 8}, 4);
    file.SetFirstOffset(file.Size());
    file.AppendIfd({file.AtOffset(273, 4, 8, area), file.AtOffset(279, 4, 8, area), file.Inline(256, 3, {7}, 2)});
    const OneIfd ifd = Reading(file);
    MemorySource source(ifd.bytes);
    ReadBudget budget{32 + 12, false};
    const EntryValues first = ReadValues(source, ifd.header, ifd.entries[0], ifd.bytes.size(), 100, budget);
    EXPECT_TRUE(first.complete);
    EXPECT_FALSE(budget.spent);
    const EntryValues second = ReadValues(source, ifd.header, ifd.entries[1], ifd.bytes.size(), 100, budget);
    EXPECT_EQ(second.values, ValueList(U{1, 2, 3}));
    EXPECT_FALSE(second.complete);
    EXPECT_TRUE(budget.spent);
    EXPECT_TRUE(ReadValues(source, ifd.header, ifd.entries[2], ifd.bytes.size(), 100, budget).complete);
    U seen;
    EXPECT_FALSE(ForEachUnsigned(source, ifd.header, ifd.entries[0], ifd.bytes.size(), budget,
                                 [&](std::uint64_t, std::uint64_t value) { seen.push_back(value); }));
    EXPECT_TRUE(seen.empty());
}

TEST_P(EntryValuesTest, ForEachUnsignedTakesOnlyIntegerTypesAndHonoursItsLimit)
{
    StructureBuilder file = GetParam().Builder();
    const std::size_t area = file.AppendValues({5, 6, 7}, 4);
    file.SetFirstOffset(file.Size());
    file.AppendIfd({file.AtOffset(324, 4, 3, area), file.AtOffset(282, 5, 1, area)});
    const OneIfd ifd = Reading(file);
    MemorySource source(ifd.bytes);
    U seen;
    const auto collect = [&](std::uint64_t, std::uint64_t value) { seen.push_back(value); };
    ReadBudget budget = ReadBudget::ForFile(ifd.bytes.size());
    EXPECT_TRUE(ForEachUnsigned(source, ifd.header, ifd.entries[0], ifd.bytes.size(), budget, collect));
    EXPECT_EQ(seen, (U{5, 6, 7}));
    seen.clear();
    EXPECT_FALSE(ForEachUnsigned(source, ifd.header, ifd.entries[0], ifd.bytes.size(), budget, collect, 2));
    EXPECT_EQ(seen, (U{5, 6}));
    seen.clear();
    EXPECT_FALSE(ForEachUnsigned(source, ifd.header, ifd.entries[1], ifd.bytes.size(), budget, collect));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ValuePosition(ifd.header, ifd.entries[0], 2), area + 8);
}

INSTANTIATE_TEST_SUITE_P(Forms, EntryValuesTest, testing::EveryFileForm(), testing::FileFormName());

} // namespace
} // namespace tagskop::anatomy
