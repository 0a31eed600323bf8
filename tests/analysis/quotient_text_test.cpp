/*
 * Checks QuotientText, which writes a numerator over a denominator as decimal text with the given
 * separator, against GeneralFloatText on the same quotient as a double. The expected texts keep 15
 * significant digits and drop trailing zeros. Decimal exponents from −4 to 14 use the fixed form;
 * others use an E form without plus sign or padding, as 0.0001 against 1E-5 shows.
 */
#include "analysis/quotient_text.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tagskop {
namespace {

struct FloatCase {
    std::string name;
    std::uint32_t numerator;
    std::uint32_t denominator;
    // Replaces the decimal point; "," gives 0,333333333333333.
    std::string separator;
    std::string text;
};

class Quotient : public ::testing::TestWithParam<FloatCase> {};

TEST_P(Quotient, HasTheGeneralForm)
{
    const FloatCase& c = GetParam();
    EXPECT_EQ(QuotientText(c.numerator, c.denominator, c.separator), c.text);
    // Whole quotients are written as decimals directly; the general form of
    // the double gives the same text.
    EXPECT_EQ(GeneralFloatText(static_cast<double>(c.numerator) / static_cast<double>(c.denominator), c.separator),
              c.text);
}

// 1By4294967295 rounds 2.32830643708079…E-10 to 15 digits, 2.32830643708080, then drops the
// trailing zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quotient,
    ::testing::Values(FloatCase{"72By1", 72, 1, ".", "72"}, FloatCase{"0By5", 0, 5, ".", "0"},
                      FloatCase{"300By1", 300, 1, ".", "300"}, FloatCase{"145By2", 145, 2, ".", "72.5"},
                      FloatCase{"1By20", 1, 20, ".", "0.05"}, FloatCase{"1By10000", 1, 10000, ".", "0.0001"},
                      FloatCase{"1By100000", 1, 100000, ".", "1E-5"}, FloatCase{"3By100000", 3, 100000, ".", "3E-5"},
                      FloatCase{"1By3", 1, 3, ".", "0.333333333333333"},
                      FloatCase{"2By3", 2, 3, ".", "0.666666666666667"},
                      FloatCase{"1By3Comma", 1, 3, ",", "0,333333333333333"},
                      FloatCase{"12345By100000000Comma", 12345, 100000000, ",", "0,00012345"},
                      FloatCase{"12345By1000000000Comma", 12345, 1000000000, ",", "1,2345E-5"},
                      FloatCase{"1By4294967295", 1, 4294967295u, ".", "2.3283064370808E-10"},
                      FloatCase{"3000000000By1", 3000000000u, 1, ".", "3000000000"},
                      FloatCase{"4294967295By1", 4294967295u, 1, ".", "4294967295"},
                      FloatCase{"4294967295By4294967295Comma", 4294967295u, 4294967295u, ",", "1"},
                      FloatCase{"4000000000By4000Comma", 4000000000u, 4000, ",", "1000000"},
                      FloatCase{"0By4294967295Comma", 0, 4294967295u, ",", "0"},
                      FloatCase{"4294967294By4294967295", 4294967294u, 4294967295u, ".", "0.999999999767169"},
                      FloatCase{"4294967295By2Comma", 4294967295u, 2, ",", "2147483647,5"},
                      FloatCase{"4294967295By3", 4294967295u, 3, ".", "1431655765"},
                      FloatCase{"4294967295By7", 4294967295u, 7, ".", "613566756.428571"},
                      FloatCase{"2860929By524288", 2860929, 524288, ".", "5.45678901672363"}),
    testing::CaseName());

// Rounding to 15 digits can carry through every nine and raise the exponent. The form is chosen
// after the carry, so 999999999999999.9 becomes 1E15, while 99999999999999.99 becomes the fixed
// 100000000000000.
TEST(GeneralFloat, CarryRunsThroughAllDigits)
{
    EXPECT_EQ(GeneralFloatText(9.999999999999998, "."), "10");
    EXPECT_EQ(GeneralFloatText(0.0009999999999999998, "."), "0.001");
    EXPECT_EQ(GeneralFloatText(999999999999999.9, "."), "1E15");
    EXPECT_EQ(GeneralFloatText(99999999999999.99, "."), "100000000000000");
}

} // namespace
} // namespace tagskop
