#include "analysis/quotient_text.h"

#include "analysis/analysis_error.h"
#include "analysis/number_text.h"

#include <array>
#include <charconv>

namespace tagskop {
namespace {

constexpr std::size_t kExpandedDigits = 18;
constexpr std::size_t kShownDigits = 15;

struct Decimal {
    std::string digits; // significant digits, the first one not 0
    int exponent = 0;   // digits before the decimal point
};

// The value to 18 significant digits (nearest), then the 16th of them alone
// rounds the 15th up or not.
Decimal ShownDigits(double value)
{
    std::array<char, 40> chars{};
    const auto written = std::to_chars(chars.data(), chars.data() + chars.size(), value, std::chars_format::scientific,
                                       static_cast<int>(kExpandedDigits - 1));
    const std::string_view text(chars.data(), static_cast<std::size_t>(written.ptr - chars.data()));

    // text is "d.ddddddddddddddddde+xx" or "...e-xx".
    const std::size_t mark = text.find('e');
    Decimal decimal;
    decimal.digits = std::string(1, text[0]) + std::string(text.substr(2, mark - 2));
    int power = 0;
    std::from_chars(text.data() + mark + 2, text.data() + text.size(), power);
    if (text[mark + 1] == '-')
        power = -power;
    decimal.exponent = power + 1;

    const bool roundUp = decimal.digits[kShownDigits] >= '5';
    decimal.digits.resize(kShownDigits);
    if (roundUp) {
        std::size_t i = kShownDigits;
        while (i > 0 && decimal.digits[i - 1] == '9')
            decimal.digits[--i] = '0';
        if (i > 0) {
            ++decimal.digits[i - 1];
        } else {
            decimal.digits.insert(0, 1, '1');
            ++decimal.exponent;
        }
    }
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0')
        decimal.digits.pop_back();
    return decimal;
}

std::string FixedText(const Decimal& decimal, std::string_view decimalSeparator)
{
    const std::string& digits = decimal.digits;
    if (decimal.exponent <= 0)
        return "0" + std::string(decimalSeparator) + std::string(static_cast<std::size_t>(-decimal.exponent), '0')
            + digits;
    const auto whole = static_cast<std::size_t>(decimal.exponent);
    if (digits.size() <= whole)
        return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + std::string(decimalSeparator) + digits.substr(whole);
}

std::string ScientificText(const Decimal& decimal, std::string_view decimalSeparator)
{
    std::string text = decimal.digits.substr(0, 1);
    if (decimal.digits.size() > 1)
        text += std::string(decimalSeparator) + decimal.digits.substr(1);
    return text + "E" + DecimalText(decimal.exponent - 1);
}

} // namespace

std::string GeneralFloatText(double value, std::string_view decimalSeparator)
{
    if (value == 0.0)
        return "0";
    const Decimal decimal = ShownDigits(value);
    if (decimal.exponent >= -3 && decimal.exponent <= 15)
        return FixedText(decimal, decimalSeparator);
    return ScientificText(decimal, decimalSeparator);
}

std::string QuotientText(std::uint32_t numerator, std::uint32_t denominator, std::string_view decimalSeparator)
{
    if (denominator == 0)
        throw AnalysisError(numerator != 0 ? kDivisionByZeroText : kInvalidOperationText);
    // A whole quotient has at most 10 digits and is exact in a double, so its
    // general form is its decimal.
    if (numerator % denominator == 0)
        return DecimalText(numerator / denominator);
    return GeneralFloatText(static_cast<double>(numerator) / static_cast<double>(denominator), decimalSeparator);
}

} // namespace tagskop
