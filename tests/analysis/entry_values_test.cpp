/*
 * Builds one-entry TIFF files in memory, walks each with WalkedFile, and checks how entry 1's
 * stored values come out of FormatValue and ReadFirstValue. Each ValueCase gives a type, a count
 * and where the bytes sit: inside the entry's field, in an area behind the directory, or at an
 * offset past the file's end. It also says how many area bytes survive. BuildFile turns a case
 * into bytes through Encoded and TiffBuilder, and InBothOrders runs most cases in little- and
 * big-endian files alike. A second suite sends RATIONALs with a zero denominator through
 * FormatValue and expects an analysis error with the listed text, while the walk itself still
 * succeeds.
 */
#include "tests/analysis/walked_file.h"
#include "tests/support/byte_orders.h"
#include "tests/support/case_name.h"
#include "tests/support/expect_analysis_error.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tagskop {
namespace {

using testing::BothByteOrders;
using testing::CaseName;
using testing::ExpectAnalysisError;
using testing::TiffBuilder;
using testing::WalkedFile;

// A tag that no catalogue entry decodes, so the walk itself reads no value.
constexpr std::uint16_t kPlainTag = 0x1000;
// As areaKept it keeps every area byte, since BuildFile takes the smaller of this and the encoded
// size.
constexpr std::size_t kWholeArea = std::numeric_limits<std::size_t>::max();

// Field puts the encoded values into the entry's four-byte value field. Area appends them right
// behind the directory and writes their offset into the field. PastTheEnd writes offset 0xFFFFFFF0
// and appends nothing, so the values lie beyond the file's end.
enum class Where { Field, Area, PastTheEnd };
// Limits a case to one byte order where the expected results differ between the orders;
// InBothOrders reads it.
enum class Orders { Both, LittleOnly, BigOnly };

// One entry to build and what the walk must make of it.
struct ValueCase {
    std::string name;
    std::uint16_t type;
    // Written as given and need not agree with values.size(), which lets cases claim zero, huge or
    // all-ones counts over a few stored bytes.
    std::uint32_t count;
    Where where;
    std::vector<std::uint32_t> values; // one byte each for BYTE and ASCII, 16 bits for SHORT, else 32
    // Second argument of FormatValue: how many values the text may show.
    std::int32_t maxShown;
    std::string text;                                          // FormatValue(1, maxShown, '/')
    // Element indices start at 1. -1 marks a read that yields nothing, but a LONG 0xFFFFFFFF also
    // reads as -1.
    std::vector<std::pair<std::int32_t, std::int32_t>> firsts; // ReadFirstValue(1, element) = value
    std::size_t areaKept = kWholeArea;                         // the file ends after these area bytes
    // Both unless the case is right for only one order; see InBothOrders.
    Orders orders = Orders::Both;
};

// Bytes Encoded writes per value: 1 for BYTE, ASCII and types 6 and 7, 2 for SHORT and SSHORT, 4
// for everything else. The 4-byte group includes each half of a RATIONAL, which cases list as
// numerator then denominator. It only shapes the test bytes; types 6 and 7 are still among the
// types ValueCases expects never to be read.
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
        // The builder's field is made for every value but used only for widths 2 and 4, where its
        // first Width bytes are the value as the file stores it; for SHORT 0x0500 in a big-endian
        // file those are 05 00.
        const auto field =
            Width(type) == 2 ? tiff.FieldShort(static_cast<std::uint16_t>(value)) : tiff.FieldLong(value);
        // Width 1 keeps only the low 8 bits, one byte per value, so byte order plays no part.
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
    // The field starts empty. Field cases copy their encoded bytes into it below, so at most four
    // encoded bytes fit, and every Field case keeps within that.
    TiffBuilder::Entry entry{kPlainTag, c.type, c.count, {}};
    // 8 header bytes, the 2-byte entry count, one 12-byte entry and the 4-byte next offset: the
    // area starts at 26, right behind the only directory.
    const std::uint32_t areaOffset = 8 + 2 + 12 + 4;
    if (c.where == Where::Field)
        std::copy(values.begin(), values.end(), entry.field.begin());
    else
        entry.field = tiff.FieldLong(c.where == Where::Area ? areaOffset : 0xFFFFFFF0u);
    tiff.AppendDirectory({entry});
    // Only area cases append bytes, and only the first areaKept of them, so the file can end
    // inside a value. areaKept 1 leaves one byte of a SHORT; areaKept 4 leaves a RATIONAL's
    // numerator without its denominator.
    if (c.where == Where::Area)
        tiff.AppendBytes(std::span(values).first(std::min(values.size(), c.areaKept)));
    return tiff.Bytes();
}

// Each character becomes one value. A string_view built with an explicit length keeps embedded
// zeros, so "Hi\0there" gives eight values, while a plain literal such as "abcde" stops at its
// terminator.
std::vector<std::uint32_t> Text(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Concatenates times copies of unit; Repeated({1, 1}, 20) gives 40 values, twenty RATIONALs of
// 1/1.
std::vector<std::uint32_t> Repeated(std::vector<std::uint32_t> unit, std::size_t times)
{
    std::vector<std::uint32_t> values;
    for (std::size_t i = 0; i < times; ++i)
        values.insert(values.end(), unit.begin(), unit.end());
    return values;
}

// Puts " / " between texts and nothing before the first; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : " / ") + text;
    return joined;
}

// 0 to n − 1, used as SHORT values whose expected reads are easy to name by index.
std::vector<std::uint32_t> Sequence(std::uint32_t n)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t i = 0; i < n; ++i)
        values.push_back(i);
    return values;
}

// The numbers of Sequence(n) as decimal text, the way FormatValue is expected to show them.
std::vector<std::string> SequenceTexts(std::uint32_t n)
{
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < n; ++i)
        texts.push_back(std::to_string(i));
    return texts;
}

// A count of 1 is expected to return its single value for any element index, while longer lists
// give -1 at index 0 and past the count. A BYTE count of 4, zero counts and offsets past the end
// show nothing. LONG reads come back as the signed 32-bit pattern, so 0x80000000 gives INT32_MIN.
// ASCII and RATIONAL never give a first value. A count of 2 shown with maxShown 2 joins with the
// bare separator; other lists use " / ".
std::vector<ValueCase> ValueCases()
{
    // 150 letters cycling a to z, more than the 100 characters an ASCII value is expected to show.
    const std::string letters150 = [] {
        std::string text;
        for (int i = 0; i < 150; ++i)
            text += static_cast<char>('a' + i % 26);
        return text;
    }();
    // clang-format off
    std::vector<ValueCase> cases = {
        {.name = "ByteSingle", .type = kByte, .count = 1, .where = Where::Field, .values = {200}, .maxShown = 1,
         .text = "200", .firsts = {{1, 200}, {2, 200}}},
        {.name = "ByteFourShowsNothing", .type = kByte, .count = 4, .where = Where::Field, .values = {1, 2, 3, 4},
         .maxShown = 1, .text = "", .firsts = {{1, -1}}},
        {.name = "ShortSingle", .type = kShort, .count = 1, .where = Where::Field, .values = {65535}, .maxShown = 1,
         .text = "65535", .firsts = {{1, 65535}, {3, 65535}}},
        // A writer may leave bytes behind a single SHORT; they are no part of it.
        {.name = "ShortSingleWithBytesBehindIt", .type = kShort, .count = 1, .where = Where::Field,
         .values = {7, 0xABCD}, .maxShown = 1, .text = "7", .firsts = {{1, 7}}},
        {.name = "ShortPairWhole", .type = kShort, .count = 2, .where = Where::Field, .values = {1, 3}, .maxShown = 2,
         .text = "1/3", .firsts = {{1, 1}, {2, 3}, {3, -1}}},
        {.name = "ShortPairFirstFromField", .type = kShort, .count = 2, .where = Where::Field, .values = {8, 9},
         .maxShown = 1, .text = "8", .firsts = {{1, 8}, {2, 9}, {0, -1}}},
        {.name = "ShortPairAsList", .type = kShort, .count = 2, .where = Where::Field, .values = {8, 9}, .maxShown = 3,
         .text = "8 / 9", .firsts = {{1, 8}}},
        {.name = "ShortArea", .type = kShort, .count = 3, .where = Where::Area, .values = {1, 3, 7}, .maxShown = 2,
         .text = "1 / 3", .firsts = {{1, 1}, {2, 3}, {3, 7}, {4, -1}}},
        {.name = "ShortAreaFirst", .type = kShort, .count = 3, .where = Where::Area, .values = {1, 3, 7}, .maxShown = 1,
         .text = "1", .firsts = {{1, 1}}},
        {.name = "ShortAreaCappedAt50", .type = kShort, .count = 60, .where = Where::Area, .values = Sequence(60),
         .maxShown = 60, .text = Joined(SequenceTexts(50)), .firsts = {{1, 0}, {50, 49}, {51, -1}}},
        {.name = "ShortAreaAtLastByteLittle", .type = kShort, .count = 3, .where = Where::Area, .values = {5},
         .maxShown = 1, .text = "5", .firsts = {{1, 5}, {2, -1}}, .areaKept = 1, .orders = Orders::LittleOnly},
        {.name = "ShortAreaAtLastByteBig", .type = kShort, .count = 3, .where = Where::Area, .values = {0x0500},
         .maxShown = 1, .text = "1280", .firsts = {{1, 1280}, {2, -1}}, .areaKept = 1, .orders = Orders::BigOnly},
        {.name = "ShortCountZero", .type = kShort, .count = 0, .where = Where::Area, .values = {1, 2}, .maxShown = 1,
         .text = "", .firsts = {{1, -1}}},
        {.name = "ShortPastTheEnd", .type = kShort, .count = 3, .where = Where::PastTheEnd, .values = {}, .maxShown = 1,
         .text = "", .firsts = {{1, -1}}},
        {.name = "LongSingleAllOnes", .type = kLong, .count = 1, .where = Where::Field, .values = {0xFFFFFFFF},
         .maxShown = 1, .text = "4294967295", .firsts = {{1, -1}}},
        {.name = "LongArea", .type = kLong, .count = 3, .where = Where::Area, .values = {0xFFFFFFFF, 2, 0x80000000},
         .maxShown = 2, .text = "4294967295 / 2", .firsts = {{1, -1}, {2, 2}, {3, INT32_MIN}, {4, -1}}},
        {.name = "LongCountOverflowsByteLength", .type = kLong, .count = 0x40000000, .where = Where::Area,
         .values = {7, 8}, .maxShown = 2, .text = "7 / 8", .firsts = {{1, 7}, {2, 8}, {3, -1}}},
        {.name = "LongCountAllOnes", .type = kLong, .count = 0xFFFFFFFF, .where = Where::Area, .values = {7, 8},
         .maxShown = 2, .text = "7 / 8", .firsts = {{1, 7}, {3, -1}}},
        {.name = "LongCountZero", .type = kLong, .count = 0, .where = Where::Area, .values = {7}, .maxShown = 1,
         .text = "", .firsts = {{1, -1}}},
        // Counts that read as negative leave a big-endian field as read; it is
        // an offset all the same.
        {.name = "ShortCountAllOnes", .type = kShort, .count = 0xFFFFFFFF, .where = Where::Area, .values = {77, 88},
         .maxShown = 1, .text = "77", .firsts = {{1, 77}, {2, 88}}},
        {.name = "ShortCountTopBit", .type = kShort, .count = 0x80000000, .where = Where::Area, .values = {5},
         .maxShown = 1, .text = "5", .firsts = {{1, 5}}},
        {.name = "AsciiCountAllOnes", .type = kAscii, .count = 0xFFFFFFFF, .where = Where::Area,
         .values = Text(std::string_view("MX\0", 3)), .maxShown = 1, .text = "MX", .firsts = {{1, -1}}},
        {.name = "AsciiArea", .type = kAscii, .count = 6, .where = Where::Area,
         .values = Text(std::string_view("Hello\0", 6)), .maxShown = 1, .text = "Hello", .firsts = {{1, -1}}},
        {.name = "AsciiStopsAtZero", .type = kAscii, .count = 8, .where = Where::Area,
         .values = Text(std::string_view("Hi\0there", 8)), .maxShown = 1, .text = "Hi", .firsts = {{1, -1}}},
        {.name = "AsciiCappedAt100", .type = kAscii, .count = 150, .where = Where::Area, .values = Text(letters150),
         .maxShown = 1, .text = letters150.substr(0, 100), .firsts = {{1, -1}}},
        {.name = "AsciiWindows1252", .type = kAscii, .count = 5, .where = Where::Area,
         .values = {0x80, 'x', 0xFC, 0x9C, 0}, .maxShown = 1, .text = "€xüœ", .firsts = {{1, -1}}},
        {.name = "AsciiFiveFromArea", .type = kAscii, .count = 5, .where = Where::Area, .values = Text("abcde"),
         .maxShown = 1, .text = "abcde", .firsts = {{1, -1}}},
        {.name = "AsciiCountZero", .type = kAscii, .count = 0, .where = Where::Area, .values = Text("abc"),
         .maxShown = 1, .text = "", .firsts = {{1, -1}}},
        {.name = "AsciiPastTheEnd", .type = kAscii, .count = 5, .where = Where::PastTheEnd, .values = {}, .maxShown = 1,
         .text = "", .firsts = {{1, -1}}},
        {.name = "AsciiFourInField", .type = kAscii, .count = 4, .where = Where::Field, .values = Text("abcd"),
         .maxShown = 1, .text = "abcd", .firsts = {{1, -1}}},
        {.name = "AsciiThreeInField", .type = kAscii, .count = 3, .where = Where::Field, .values = {'a', 'b', 0, 'z'},
         .maxShown = 1, .text = "ab", .firsts = {{1, -1}}},
        {.name = "AsciiInFieldLimitedByCount", .type = kAscii, .count = 2, .where = Where::Field,
         .values = Text("abcd"), .maxShown = 1, .text = "ab", .firsts = {{1, -1}}},
        {.name = "AsciiOneInField", .type = kAscii, .count = 1, .where = Where::Field, .values = Text("xyz"),
         .maxShown = 1, .text = "x", .firsts = {{1, -1}}},
        {.name = "AsciiEmptyInField", .type = kAscii, .count = 1, .where = Where::Field, .values = {0, 0, 0, 0},
         .maxShown = 1, .text = "", .firsts = {{1, -1}}},
        {.name = "RationalSingle", .type = kRational, .count = 1, .where = Where::Area, .values = {72, 1},
         .maxShown = 1, .text = "72", .firsts = {{1, -1}}},
        {.name = "RationalTopBit", .type = kRational, .count = 1, .where = Where::Area, .values = {3000000000u, 1},
         .maxShown = 1, .text = "3000000000", .firsts = {{1, -1}}},
        {.name = "RationalList", .type = kRational, .count = 3, .where = Where::Area, .values = {1, 3, 2, 3, 145, 2},
         .maxShown = 2, .text = "0.333333333333333 / 0.666666666666667", .firsts = {{1, -1}}},
        {.name = "RationalWholeValuesOfTheBuffer", .type = kRational, .count = 20, .where = Where::Area,
         .values = Repeated({1, 1}, 20), .maxShown = 20, .text = Joined(std::vector<std::string>(12, "1")),
         .firsts = {{1, -1}}},
        {.name = "RationalZeroDenominatorNotShown", .type = kRational, .count = 2, .where = Where::Area,
         .values = {72, 1, 5, 0}, .maxShown = 1, .text = "72", .firsts = {{1, -1}}},
        {.name = "RationalPastTheEnd", .type = kRational, .count = 1, .where = Where::PastTheEnd, .values = {},
         .maxShown = 1, .text = "", .firsts = {{1, -1}}},
    };
    // clang-format on
    // Types that are never read, whatever their count.
    for (const std::uint16_t type : {0, 6, 7, 8, 9, 10, 11, 12, 13, 0xFFFF})
        cases.push_back({.name = "Type" + std::to_string(type),
                         .type = type,
                         .count = 1,
                         .where = Where::Field,
                         .values = {5},
                         .maxShown = 1,
                         .text = "",
                         .firsts = {{1, -1}}});
    // The caps in these cases each come to at most 100 bytes: 50 SHORTs of 2 bytes, 100 ASCII
    // characters, and 12 RATIONALs of 8 bytes, 96 bytes, since a 13th would need 104.
    // ReadFirstValue stops at element 50 as well. A count of 0x40000000 LONGs, whose byte length
    // 2^32 overflows 32 bits, still shows the values present. A zero denominator beyond maxShown
    // raises nothing.
    return cases;
}

using OrderedCase = std::tuple<ValueCase, ByteOrder>;

// Lists each case once for every order it allows: twice for Both, once for LittleOnly or BigOnly.
// The ShortAreaAtLastByte cases need one order each because a single kept byte 05 is expected to
// read as 5 low byte first but as 0x0500, 1280, high byte first.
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

class EntryValue : public ::testing::TestWithParam<OrderedCase> {};

TEST_P(EntryValue, FormatsAndReadsTheStoredValues)
{
    const auto& [c, order] = GetParam();
    // Entry 1 is the only entry BuildFile writes, so every call below asks about it.
    WalkedFile file(BuildFile(c, order));
    // The walk must succeed even when values are cut off, lie past the end or have a type that is
    // never read; only the value reads differ.
    ASSERT_TRUE(file.Run());
    EXPECT_EQ(file.Walk().FormatValue(1, c.maxShown, '/'), c.text);
    // The streamed element index tells which of several reads failed.
    for (const auto& [element, value] : c.firsts)
        EXPECT_EQ(file.Walk().ReadFirstValue(1, element), value) << "element " << element;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, EntryValue, ::testing::ValuesIn(InBothOrders(ValueCases())), CaseName());
// clang-format on

struct ZeroDenominatorCase {
    // A RATIONAL area case whose shown values include a zero denominator; error is the text
    // ExpectAnalysisError must see from FormatValue.
    std::string name;
    std::uint32_t count;
    std::vector<std::uint32_t> values;
    // As in ValueCase; 4 keeps only the first numerator, so the cut-off denominator is expected to
    // count as zero.
    std::size_t areaKept;
    std::int32_t maxShown;
    std::string error;
};

class ZeroDenominator : public ::testing::TestWithParam<std::tuple<ZeroDenominatorCase, ByteOrder>> {};

TEST_P(ZeroDenominator, IsAnErrorWithItsText)
{
    // Named apart, not as a structured binding, so that the lambda below can
    // capture it with every compiler the packagers use.
    const ZeroDenominatorCase& z = std::get<0>(GetParam());
    const ByteOrder order = std::get<1>(GetParam());
    // Reuses BuildFile by wrapping the case as a RATIONAL area ValueCase; text and firsts stay
    // empty because only the error is checked.
    const ValueCase c{.name = z.name,
                      .type = kRational,
                      .count = z.count,
                      .where = Where::Area,
                      .values = z.values,
                      .maxShown = z.maxShown,
                      .text = "",
                      .firsts = {},
                      .areaKept = z.areaKept};
    WalkedFile file(BuildFile(c, order));
    // The walk succeeds; the zero denominator is expected to raise its error only when the value
    // is formatted.
    ASSERT_TRUE(file.Run());
    // 5/0 and 0/0 give different texts. In SecondValueFails the first value 72/1 is fine, and
    // maxShown 2 reaches the second, 0/0; with maxShown 1 it would not be shown, as
    // RationalZeroDenominatorNotShown expects.
    ExpectAnalysisError([&] { return file.Walk().FormatValue(1, z.maxShown, '/'); }, z.error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ZeroDenominator,
    ::testing::Combine(::testing::Values(
        ZeroDenominatorCase {.name = "NonZeroOverZero", .count = 1, .values = {5, 0}, .areaKept = kWholeArea,
                             .maxShown = 1, .error = "Gleitkommadivision durch Null"},
        ZeroDenominatorCase {.name = "ZeroOverZero", .count = 1, .values = {0, 0}, .areaKept = kWholeArea,
                             .maxShown = 1, .error = "Ungültige Gleitkommaoperation"},
        ZeroDenominatorCase {.name = "DenominatorCutOffByTheEnd", .count = 1, .values = {5, 1}, .areaKept = 4,
                             .maxShown = 1, .error = "Gleitkommadivision durch Null"},
        ZeroDenominatorCase {.name = "SecondValueFails", .count = 2, .values = {72, 1, 0, 0}, .areaKept = kWholeArea,
                             .maxShown = 2, .error = "Ungültige Gleitkommaoperation"}),
        BothByteOrders()),
    CaseName());
// clang-format on

} // namespace
} // namespace tagskop
