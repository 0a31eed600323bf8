#include "anatomy/header_text.h"
#include "anatomy/structure.h"

#include "analysis/memory_source.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop::anatomy {
namespace {

struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    HeaderProblem problem;
    std::optional<StructureHeader> header;
    std::string text = "";         // the problem's sentence
    std::uint64_t faultOffset = 0; // of the field at fault
};

class StructureHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(StructureHeaderTest, ProblemAndFacts)
{
    const HeaderCase& c = GetParam();
    MemorySource source(c.bytes);
    struct Headers final : StructureVisitor {
        int seen = 0;
        void OnHeader(const StructureHeader&) override { ++seen; }
    } visitor;
    const StructureOutcome outcome = ReadStructure(source, c.bytes.size(), visitor);
    EXPECT_EQ(outcome.problem, c.problem);
    EXPECT_EQ(visitor.seen, c.header ? 1 : 0);
    EXPECT_EQ(HeaderProblemText(outcome), c.text);
    EXPECT_EQ(outcome.faultOffset, c.faultOffset);
    ASSERT_EQ(outcome.header.has_value(), c.header.has_value());
    if (!c.header)
        return;
    EXPECT_EQ(outcome.header->order, c.header->order);
    EXPECT_EQ(outcome.header->format, c.header->format);
    EXPECT_EQ(outcome.header->version, c.header->version);
    EXPECT_EQ(outcome.header->firstOffset, c.header->firstOffset);
    EXPECT_EQ(outcome.header->firstOffsetPosition, c.header->firstOffsetPosition);
    EXPECT_EQ(outcome.header->size, c.header->size);
}

constexpr auto II = ByteOrder::Little;
constexpr auto MM = ByteOrder::Big;
constexpr auto Classic = TiffFormat::Classic;
constexpr auto Big = TiffFormat::Big;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Headers, StructureHeaderTest, ::testing::Values(
    HeaderCase{"ClassicII", {'I', 'I', 42, 0, 8, 0, 0, 0}, HeaderProblem::None,
               StructureHeader{II, Classic, 42, 8, 4, 8}},
    HeaderCase{"ClassicMMTopBit", {'M', 'M', 0, 42, 0x80, 0, 0, 1}, HeaderProblem::None,
               StructureHeader{MM, Classic, 42, 0x80000001u, 4, 8}},
    HeaderCase{"BigII", {'I', 'I', 43, 0, 8, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0x01}, HeaderProblem::None,
               StructureHeader{II, Big, 43, 0x0100000000000010ull, 8, 16}},
    HeaderCase{"BigMM", {'M', 'M', 0, 43, 0, 8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x10}, HeaderProblem::None,
               StructureHeader{MM, Big, 43, 0x100000010ull, 8, 16}},
    HeaderCase{"Empty", {}, HeaderProblem::TooShort, std::nullopt,
               "The file is 0 bytes long, too short for a TIFF header (8 bytes)."},
    HeaderCase{"OneByte", {'I'}, HeaderProblem::TooShort, std::nullopt,
               "The file is 1 byte long, too short for a TIFF header (8 bytes)."},
    HeaderCase{"MarkOnly", {'I', 'I'}, HeaderProblem::TooShort, std::nullopt,
               "The file is 2 bytes long, too short for a TIFF header (8 bytes)."},
    HeaderCase{"MarkAndVersion", {'I', 'I', '*', 0}, HeaderProblem::TooShort, std::nullopt,
               "The file is 4 bytes long, too short for a TIFF header (8 bytes)."},
    HeaderCase{"ClassicWithoutOffset", {'I', 'I', 42, 0, 8, 0, 0}, HeaderProblem::TooShort, std::nullopt,
               "The file is 7 bytes long, too short for a TIFF header (8 bytes)."},
    HeaderCase{"BigMarkAndVersion", {'M', 'M', 0, '+'}, HeaderProblem::TooShort, std::nullopt,
               "The file is 4 bytes long, too short for a BigTIFF header (16 bytes)."},
    HeaderCase{"BigEightBytes", {'I', 'I', '+', 0, 8, 0, 0, 0}, HeaderProblem::TooShort, std::nullopt,
               "The file is 8 bytes long, too short for a BigTIFF header (16 bytes)."},
    HeaderCase{"BigWithoutOffset", {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0}, HeaderProblem::TooShort,
               std::nullopt, "The file is 15 bytes long, too short for a BigTIFF header (16 bytes)."},
    HeaderCase{"MixedMark", {'I', 'M', 42, 0, 8, 0, 0, 0}, HeaderProblem::NoByteOrderMark, std::nullopt,
               "The file begins with neither \"II\" nor \"MM\": it is not a TIFF file."},
    HeaderCase{"LowerCaseMark", {'m', 'm', 0, 42, 0, 0, 0, 8}, HeaderProblem::NoByteOrderMark, std::nullopt,
               "The file begins with neither \"II\" nor \"MM\": it is not a TIFF file."},
    HeaderCase{"Version44", {'I', 'I', 44, 0, 8, 0, 0, 0}, HeaderProblem::UnknownVersion, std::nullopt,
               "The header gives the version 44; TIFF has 42 and BigTIFF 43.", 2},
    HeaderCase{"VersionInWrongOrder", {'M', 'M', 42, 0, 0, 0, 0, 8}, HeaderProblem::UnknownVersion, std::nullopt,
               "The header gives the version 10752; TIFF has 42 and BigTIFF 43.", 2},
    HeaderCase{"BigOffsetSize4", {'I', 'I', 43, 0, 4, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0},
               HeaderProblem::BadBigTiffHeader, std::nullopt,
               "The BigTIFF header gives an offset size of 4 and a reserved field of 0; BigTIFF has 8 and 0.", 4},
    HeaderCase{"BigReservedNotZero", {'M', 'M', 0, 43, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 16},
               HeaderProblem::BadBigTiffHeader, std::nullopt,
               "The BigTIFF header gives an offset size of 8 and a reserved field of 1; BigTIFF has 8 and 0.", 6}),
    tagskop::testing::CaseName());
// clang-format on

} // namespace
} // namespace tagskop::anatomy
