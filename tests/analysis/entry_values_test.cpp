#include "analysis/analysis_error.h"
#include "analysis/quotient_text.h"
#include "tests/support/tiff_builder.h"
#include "tests/analysis/walked_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tagskop {
namespace {

using testing::TiffBuilder;
using testing::WalkedFile;

// A tag that no catalogue entry decodes, so the walk itself reads no value.
constexpr std::uint16_t kPlainTag = 0x1000;
constexpr std::size_t kWholeArea = std::numeric_limits<std::size_t>::max();

enum class Where { Field, Area, PastTheEnd };
enum class Orders { Both, LittleOnly, BigOnly };

struct ValueCase {
    std::string name;
    std::uint16_t type;
    std::uint32_t count;
    Where where;
    std::vector<std::uint32_t> values; // one byte each for BYTE and ASCII, 16 bits for SHORT, else 32
    std::int32_t maxShown;
    std::string text;                                          // FormatValue(1, maxShown, '/')
    std::vector<std::pair<std::int32_t, std::int32_t>> firsts; // ReadFirstValue(1, element) = value
    std::size_t areaKept = kWholeArea;                         // the file ends after these area bytes
    Orders orders = Orders::Both;
};

std::size_t Width(std::uint16_t type)
{
    switch (type) {
    case kByte:
    case kAscii:
    case 6:
    case 7:
        return 1;
    case kShort:
    case kSShort:
        return 2;
    default:
        return 4;
    }
}

// The values as the file stores them, in its byte order.
std::vector<std::uint8_t> Encoded(const TiffBuilder& tiff, std::uint16_t type, const std::vector<std::uint32_t>& values)
{
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t value : values) {
        const auto field = Width(type) == 2 ? tiff.FieldShort(static_cast<std::uint16_t>(value)) : tiff.FieldLong(value);
        if (Width(type) == 1)
            bytes.push_back(static_cast<std::uint8_t>(value));
        else
            bytes.insert(bytes.end(), field.begin(), field.begin() + static_cast<std::ptrdiff_t>(Width(type)));
    }
    return bytes;
}

// One directory at 8 with the case's entry; a value area right behind it.
std::vector<std::uint8_t> BuildFile(const ValueCase& c, ByteOrder order)
{
    TiffBuilder tiff(order);
    const std::vector<std::uint8_t> values = Encoded(tiff, c.type, c.values);
    TiffBuilder::Entry entry {kPlainTag, c.type, c.count, {}};
    const std::uint32_t areaOffset = 8 + 2 + 12 + 4;
    if (c.where == Where::Field)
        std::copy(values.begin(), values.end(), entry.field.begin());
    else
        entry.field = tiff.FieldLong(c.where == Where::Area ? areaOffset : 0xFFFFFFF0u);
    tiff.AppendDirectory({entry});
    if (c.where == Where::Area)
        tiff.AppendBytes(std::span(values).first(std::min(values.size(), c.areaKept)));
    return tiff.Bytes();
}

std::vector<std::uint32_t> Text(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint32_t> Repeated(std::vector<std::uint32_t> unit, std::size_t times)
{
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < times; ++i)
        values.insert(values.end(), unit.begin(), unit.end());
    return values;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " / ") + text;
    return joined;
}

std::vector<std::uint32_t> Sequence(std::uint32_t n)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t i = 0; i < n; ++i)
        values.push_back(i);
    return values;
}

std::vector<std::string> SequenceTexts(std::uint32_t n)
{
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < n; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

std::vector<ValueCase> ValueCases()
{
    const std::string letters150 = [] {
        std::string text;
        for (int i = 0; i < 150; ++i)
            text += static_cast<char>('a' + i % 26);
        return text;
    }();
    std::vector<ValueCase> cases = {
        {"ByteSingle", kByte, 1, Where::Field, {200}, 1, "200", {{1, 200}, {2, 200}}},
        {"ByteFourShowsNothing", kByte, 4, Where::Field, {1, 2, 3, 4}, 1, "", {{1, -1}}},
        {"ShortSingle", kShort, 1, Where::Field, {65535}, 1, "65535", {{1, 65535}, {3, 65535}}},
        {"ShortPairWhole", kShort, 2, Where::Field, {1, 3}, 2, "1/3", {{1, 1}, {2, 3}, {3, -1}}},
        {"ShortPairFirstFromField", kShort, 2, Where::Field, {8, 9}, 1, "8", {{1, 8}, {2, 9}, {0, -1}}},
        {"ShortPairAsList", kShort, 2, Where::Field, {8, 9}, 3, "8 / 9", {{1, 8}}},
        {"ShortArea", kShort, 3, Where::Area, {1, 3, 7}, 2, "1 / 3", {{1, 1}, {2, 3}, {3, 7}, {4, -1}}},
        {"ShortAreaFirst", kShort, 3, Where::Area, {1, 3, 7}, 1, "1", {{1, 1}}},
        {"ShortAreaCappedAt50", kShort, 60, Where::Area, Sequence(60), 60, Joined(SequenceTexts(50)),
         {{1, 0}, {50, 49}, {51, -1}}},
        {"ShortAreaAtLastByteLittle", kShort, 3, Where::Area, {5}, 1, "5", {{1, 5}, {2, -1}}, 1, Orders::LittleOnly},
        {"ShortAreaAtLastByteBig", kShort, 3, Where::Area, {0x0500}, 1, "1280", {{1, 1280}, {2, -1}}, 1,
         Orders::BigOnly},
        {"ShortCountZero", kShort, 0, Where::Area, {1, 2}, 1, "", {{1, -1}}},
        {"ShortPastTheEnd", kShort, 3, Where::PastTheEnd, {}, 1, "", {{1, -1}}},
        {"LongSingleAllOnes", kLong, 1, Where::Field, {0xFFFFFFFF}, 1, "4294967295", {{1, -1}}},
        {"LongArea", kLong, 3, Where::Area, {0xFFFFFFFF, 2, 0x80000000}, 2, "4294967295 / 2",
         {{1, -1}, {2, 2}, {3, INT32_MIN}, {4, -1}}},
        {"LongCountOverflowsByteLength", kLong, 0x40000000, Where::Area, {7, 8}, 2, "7 / 8", {{1, 7}, {2, 8}, {3, -1}}},
        {"LongCountAllOnes", kLong, 0xFFFFFFFF, Where::Area, {7, 8}, 2, "7 / 8", {{1, 7}, {3, -1}}},
        {"LongCountZero", kLong, 0, Where::Area, {7}, 1, "", {{1, -1}}},
        // Counts that read as negative leave a big-endian field as read; it is
        // an offset all the same.
        {"ShortCountAllOnes", kShort, 0xFFFFFFFF, Where::Area, {77, 88}, 1, "77", {{1, 77}, {2, 88}}},
        {"ShortCountTopBit", kShort, 0x80000000, Where::Area, {5}, 1, "5", {{1, 5}}},
        {"AsciiCountAllOnes", kAscii, 0xFFFFFFFF, Where::Area, Text(std::string_view("MX\0", 3)), 1, "MX", {{1, -1}}},
        {"AsciiArea", kAscii, 6, Where::Area, Text(std::string_view("Hello\0", 6)), 1, "Hello", {{1, -1}}},
        {"AsciiStopsAtZero", kAscii, 8, Where::Area, Text(std::string_view("Hi\0there", 8)), 1, "Hi", {{1, -1}}},
        {"AsciiCappedAt100", kAscii, 150, Where::Area, Text(letters150), 1, letters150.substr(0, 100), {{1, -1}}},
        {"AsciiWindows1252", kAscii, 5, Where::Area, {0x80, 'x', 0xFC, 0x9C, 0}, 1, "€xüœ", {{1, -1}}},
        {"AsciiFiveFromArea", kAscii, 5, Where::Area, Text("abcde"), 1, "abcde", {{1, -1}}},
        {"AsciiCountZero", kAscii, 0, Where::Area, Text("abc"), 1, "", {{1, -1}}},
        {"AsciiPastTheEnd", kAscii, 5, Where::PastTheEnd, {}, 1, "", {{1, -1}}},
        {"AsciiFourInField", kAscii, 4, Where::Field, Text("abcd"), 1, "abcd", {{1, -1}}},
        {"AsciiThreeInField", kAscii, 3, Where::Field, {'a', 'b', 0, 'z'}, 1, "ab", {{1, -1}}},
        {"AsciiInFieldLimitedByCount", kAscii, 2, Where::Field, Text("abcd"), 1, "ab", {{1, -1}}},
        {"AsciiOneInField", kAscii, 1, Where::Field, Text("xyz"), 1, "x", {{1, -1}}},
        {"AsciiEmptyInField", kAscii, 1, Where::Field, {0, 0, 0, 0}, 1, "", {{1, -1}}},
        {"RationalSingle", kRational, 1, Where::Area, {72, 1}, 1, "72", {{1, -1}}},
        {"RationalTopBit", kRational, 1, Where::Area, {3000000000u, 1}, 1, "3000000000", {{1, -1}}},
        {"RationalList", kRational, 3, Where::Area, {1, 3, 2, 3, 145, 2}, 2, "0.333333333333333 / 0.666666666666667",
         {{1, -1}}},
        {"RationalWholeValuesOfTheBuffer", kRational, 20, Where::Area, Repeated({1, 1}, 20), 20,
         Joined(std::vector<std::string>(12, "1")), {{1, -1}}},
        {"RationalZeroDenominatorNotShown", kRational, 2, Where::Area, {72, 1, 5, 0}, 1, "72", {{1, -1}}},
        {"RationalPastTheEnd", kRational, 1, Where::PastTheEnd, {}, 1, "", {{1, -1}}},
    };
    // Types that are never read, whatever their count.
    for (const std::uint16_t type : {0, 6, 7, 8, 9, 10, 11, 12, 13, 0xFFFF})
        cases.push_back({"Type" + std::to_string(type), type, 1, Where::Field, {5}, 1, "", {{1, -1}}});
    return cases;
}

struct OrderedCase {
    ValueCase value;
    ByteOrder order;
};

void PrintTo(const OrderedCase& c, std::ostream* os)
{
    *os << c.value.name << (c.order == ByteOrder::Big ? " MM" : " II");
}

std::vector<OrderedCase> InBothOrders(const std::vector<ValueCase>& cases)
{
    std::vector<OrderedCase> ordered;
    for (const ValueCase& c : cases) {
        if (c.orders != Orders::BigOnly)
            ordered.push_back({c, ByteOrder::Little});
        if (c.orders != Orders::LittleOnly)
            ordered.push_back({c, ByteOrder::Big});
    }
    return ordered;
}

std::string CaseName(const ::testing::TestParamInfo<OrderedCase>& info)
{
    return info.param.value.name + (info.param.order == ByteOrder::Big ? "_MM" : "_II");
}

class EntryValue : public ::testing::TestWithParam<OrderedCase> {};

TEST_P(EntryValue, FormatsAndReadsTheStoredValues)
{
    const auto& [c, order] = GetParam();
    WalkedFile file(BuildFile(c, order));
    ASSERT_TRUE(file.Run());
    EXPECT_EQ(file.Walk().FormatValue(1, c.maxShown, '/'), c.text);
    for (const auto& [element, value] : c.firsts)
        EXPECT_EQ(file.Walk().ReadFirstValue(1, element), value) << "element " << element;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryValue, ::testing::ValuesIn(InBothOrders(ValueCases())), CaseName);

struct ZeroDenominatorCase {
    std::string name;
    std::uint32_t count;
    std::vector<std::uint32_t> values;
    std::size_t areaKept;
    std::int32_t maxShown;
    std::string error;
};

void PrintTo(const ZeroDenominatorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZeroDenominator : public ::testing::TestWithParam<std::tuple<ZeroDenominatorCase, ByteOrder>> {};

TEST_P(ZeroDenominator, IsAnErrorWithItsText)
{
    const auto& [z, order] = GetParam();
    const ValueCase c {z.name, kRational, z.count, Where::Area, z.values, z.maxShown, "", {}, z.areaKept};
    WalkedFile file(BuildFile(c, order));
    ASSERT_TRUE(file.Run());
    try {
        const std::string text = file.Walk().FormatValue(1, z.maxShown, '/');
        ADD_FAILURE() << "no error, text " << text;
    } catch (const AnalysisError& error) {
        EXPECT_STREQ(error.what(), z.error.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroDenominator,
    ::testing::Combine(::testing::Values(
        ZeroDenominatorCase {"NonZeroOverZero", 1, {5, 0}, kWholeArea, 1, kDivisionByZeroText},
        ZeroDenominatorCase {"ZeroOverZero", 1, {0, 0}, kWholeArea, 1, kInvalidOperationText},
        ZeroDenominatorCase {"DenominatorCutOffByTheEnd", 1, {5, 1}, 4, 1, kDivisionByZeroText},
        ZeroDenominatorCase {"SecondValueFails", 2, {72, 1, 0, 0}, kWholeArea, 2, kInvalidOperationText}),
        ::testing::Values(ByteOrder::Little, ByteOrder::Big)),
    [](const auto& p) { return std::get<0>(p.param).name + (std::get<1>(p.param) == ByteOrder::Big ? "_MM" : "_II"); });

} // namespace
} // namespace tagskop
