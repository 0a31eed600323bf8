/*
 * Builds a small TIFF file for each Rule, writes it to a temporary directory and compares our
 * reading of it with tiffdump's through CompareCorpus. A case passes when no fault appears and at
 * least one difference is explained by the case's own rule; other explained differences are
 * allowed. OneDirectory, Chain and the hand-built byte functions make the files, through
 * TiffBuilder. Every case is skipped when no tiffdump program is found.
 */
#include "tests/differential/corpus_comparison.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace tagskop::differential {
namespace {

using testing::TiffBuilder;
using Bytes = std::vector<std::uint8_t>;

// TIFF field type codes used by the cases.
constexpr std::uint16_t kByte = 1, kAscii = 2, kShort = 3, kRational = 5, kUndefined = 7, kSShort = 8;

// A little-endian file of one directory at 8 whose entries' value areas
// follow the directory, in the order given.
struct OneDirectory {
    // An entry whose four field bytes are all zero gets the next value area, and its field is set
    // to that area's offset.
    std::vector<TiffBuilder::Entry> entries;
    std::vector<Bytes> areas; // one per entry whose field is left zero, in order

    Bytes Build() const
    {
        TiffBuilder tiff;
        std::vector<TiffBuilder::Entry> placed = entries;
        // The first area starts right after the directory: 8 header bytes, a 2-byte count, 12
        // bytes per entry and the 4-byte next offset. With one entry that is 26.
        auto offset = static_cast<std::uint32_t>(8 + 2 + 12 * entries.size() + 4);
        std::size_t area = 0;
        for (TiffBuilder::Entry& entry : placed) {
            // Entries with inline field bytes keep them. Once the areas run out, remaining zero
            // fields stay zero.
            if (entry.field != std::array<std::uint8_t, 4>{} || area == areas.size())
                continue;
            entry.field = tiff.FieldLong(offset);
            // Areas lie back to back in the order given, which is also the order of the
            // AppendBytes loop below.
            offset += static_cast<std::uint32_t>(areas[area++].size());
        }
        tiff.AppendDirectory(placed);
        for (const Bytes& bytes : areas)
            tiff.AppendBytes(bytes);
        return tiff.Bytes();
    }
};

// Adds no terminating zero byte; cases append '\0' themselves where they want one.
Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Eight bytes, numerator then denominator, in the byte order of a default TiffBuilder, the one
// that writes these files.
Bytes Rational(std::uint32_t numerator, std::uint32_t denominator)
{
    TiffBuilder little;
    const auto n = little.FieldLong(numerator), d = little.FieldLong(denominator);
    return {n[0], n[1], n[2], n[3], d[0], d[1], d[2], d[3]};
}

// A chain of directories of one ImageWidth entry each; next[k] is the index
// of the directory after directory k, or -1 for the end.
Bytes Chain(const std::vector<int>& next, std::size_t emptyDirectory = SIZE_MAX)
{
    TiffBuilder tiff;
    std::vector<std::uint32_t> offsets;
    std::vector<std::size_t> nextFields;
    for (std::size_t k = 0; k < next.size(); ++k) {
        // Offsets are recorded during the first pass, because a next field may point forward to a
        // directory not yet written.
        offsets.push_back(static_cast<std::uint32_t>(tiff.Size()));
        if (k == emptyDirectory)
            nextFields.push_back(tiff.AppendDirectory({}));
        else
            nextFields.push_back(tiff.AppendDirectory({tiff.Short(256, static_cast<std::uint16_t>(k + 1))}));
    }
    // The second pass patches each saved next-field position, writing 0 where the chain ends.
    for (std::size_t k = 0; k < next.size(); ++k)
        tiff.Put32(nextFields[k], next[k] < 0 ? 0 : offsets[static_cast<std::size_t>(next[k])]);
    return tiff.Bytes();
}

// next holds 18 links, each pointing one directory on and the last ending the chain. tiffdump
// therefore lists more than the sixteen that Rule::SixteenDirectories allows for.
Bytes SeventeenDirectories()
{
    std::vector<int> next;
    for (int k = 1; k < 18; ++k)
        next.push_back(k);
    next.push_back(-1);
    return Chain(next);
}

Bytes BigTiff()
{
    // "II", 43, offset size 8, 0, first directory at 16: one ImageWidth.
    // clang-format off
    return {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
            1, 0, 0, 0, 0, 0, 0, 0,
            0, 1, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 0, 0, 0, 0, 0};
    // clang-format on
}

// Written by hand rather than through AppendDirectory, so the count can announce five entries
// while the file ends after the second, with no next offset.
Bytes CutDirectory()
{
    // Five entries announced, two in the file.
    TiffBuilder tiff;
    tiff.Append16(5);
    for (std::uint16_t tag : {256, 257}) {
        const TiffBuilder::Entry entry = tiff.Short(tag, 9);
        tiff.Append16(entry.tag);
        tiff.Append16(entry.type);
        tiff.Append32(entry.count);
        tiff.AppendBytes(entry.field);
    }
    return tiff.Bytes();
}

// 345 entries exceed the 341 our side is expected to list, which gives Rule::EntriesBeyondBlock.
Bytes ManyEntries()
{
    TiffBuilder tiff;
    std::vector<TiffBuilder::Entry> entries;
    for (std::uint16_t i = 0; i < 345; ++i)
        entries.push_back(tiff.Short(static_cast<std::uint16_t>(0x9000 + i), i));
    tiff.AppendDirectory(entries);
    return tiff.Bytes();
}

Bytes ValueAreaPastEnd()
{
    // A text of 50 announced bytes of which the file holds 10.
    return OneDirectory{{{270, kAscii, 50, {}}}, {Text("ten bytes.")}}.Build();
}

// make is a plain function pointer, so the lambdas in kCases must not capture.
struct RuleCase {
    const char* name;
    Bytes (*make)();
    Rule rule;
};

// A namespace-scope builder, so the capture-free lambdas can call Long, Short and FieldLong.
const TiffBuilder kLittle;

// clang-format off
const RuleCase kCases[] = {
    {"SixteenDirectories", SeventeenDirectories, Rule::SixteenDirectories},
    {"BigTiff", BigTiff, Rule::BigTiffReadAsClassic},
    {"LongText", [] { return OneDirectory {{{270, kAscii, 151, {}}}, {Text(std::string(150, 'x') + '\0')}}.Build(); },
     Rule::HundredByteCap},
    {"TextBehindZeroByte", [] { return OneDirectory {{{315, kAscii, 8, {}}}, {Text({"ab\0cdef\0", 8})}}.Build(); },
     Rule::TextEndsAtZeroByte},
    {"ByteList", [] { return OneDirectory {{{258, kByte, 3, {8, 8, 8, 0}}}, {}}.Build(); }, Rule::ByteListNotShown},
    {"ShortList", [] { return OneDirectory {{{258, kShort, 3, {}}}, {{8, 0, 8, 0, 8, 0}}}.Build(); }, Rule::FirstValuesOnly},
    {"SignedShort", [] { return OneDirectory {{{256, kSShort, 1, {64, 0, 0, 0}}}, {}}.Build(); }, Rule::OtherTypesNotShown},
    {"EnumerationAsText", [] { return OneDirectory {{{259, kAscii, 2, {'5', 0, 0, 0}}}, {}}.Build(); },
     Rule::EnumerationWithoutFirstValue},
    {"EnumerationAboveSignedRange", [] { return OneDirectory {{kLittle.Long(254, 0x80000001u)}, {}}.Build(); },
     Rule::EnumerationSigned},
    {"CountOfAllOnes", [] { return OneDirectory {{{0x9000, kUndefined, 0xFFFFFFFFu, kLittle.FieldLong(0)}}, {}}.Build(); },
     Rule::CountShownSigned},
    {"EmptyDirectory", [] { return Chain({1, 2, -1}, 1); }, Rule::EmptyDirectoryFollowed},
    {"Loop", [] { return Chain({1, 0}); }, Rule::LoopFollowed},
    {"CutDirectory", CutDirectory, Rule::CutDirectoryFilled},
    {"FirstDirectoryPastEnd", [] { TiffBuilder tiff; tiff.SetFirstOffset(1000); return tiff.Bytes(); },
     Rule::DirectoryPastEnd},
    {"FirstOffsetZero", [] { TiffBuilder tiff; tiff.SetFirstOffset(0); tiff.AppendDirectory({tiff.Short(256, 1)}); return tiff.Bytes(); },
     Rule::DirectoryPastEnd},
    {"ManyEntries", ManyEntries, Rule::EntriesBeyondBlock},
    {"ValueAreaPastEnd", ValueAreaPastEnd, Rule::ValueAreaPastEnd},
    {"DivisionByZero", [] { return OneDirectory {{{282, kRational, 1, {}}, kLittle.Short(256, 1)}, {Rational(5, 0)}}.Build(); },
     Rule::ZeroDenominatorEndsAnalysis},
    {"ZeroByZero", [] { return OneDirectory {{{283, kRational, 1, {}}}, {Rational(0, 0)}}.Build(); },
     Rule::ZeroDenominatorEndsAnalysis},
    {"PageNumberOfThree", [] { return OneDirectory {{{297, kShort, 3, {}}}, {{1, 0, 3, 0, 7, 0}}}.Build(); },
     Rule::FirstValuesOnly},
};
// clang-format on

class RuleCases : public ::testing::TestWithParam<RuleCase> {};

// A small file that shows the rule: the two readers differ there, and only
// there, in the way the rule says.
TEST_P(RuleCases, DifferOnlyByTheirRule)
{
    // Without the program there is nothing to compare against, so the case is skipped rather than
    // failed.
    const auto tiffdump = FindProgram("tiffdump");
    if (!tiffdump)
        GTEST_SKIP() << "tiffdump is not installed (Debian package libtiff-tools)";
    const testing::TempDir dir;
    // The file is named after the case, so fault reports show which case produced them.
    const std::string file = dir.Write(std::string(GetParam().name) + ".tif", GetParam().make());

    const CorpusResult result = CompareCorpus({file}, *tiffdump);
    // The streamed problems[0] is evaluated only when the assertion fails, that is, when there is
    // at least one problem.
    ASSERT_TRUE(result.problems.empty()) << result.problems[0];
    ASSERT_EQ(result.files.size(), 1u);
    const FileComparison& comparison = result.files[0].comparison;
    // Every fault is reported on its own, instead of stopping at the first.
    for (const Difference& fault : comparison.faults)
        ADD_FAILURE() << DescribeDifference(file, fault);
    const Rule rule = GetParam().rule;
    // Other explained differences may also be present; only one with the case's rule is needed.
    const bool ruled = std::any_of(comparison.explained.begin(), comparison.explained.end(),
                                   [rule](const ExplainedDifference& e) { return e.rule == rule; });
    EXPECT_TRUE(ruled) << "no difference by the rule " << Describe(GetParam().rule).name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SmallFiles, RuleCases, ::testing::ValuesIn(kCases),
    testing::CaseName());
// clang-format on

} // namespace
} // namespace tagskop::differential
