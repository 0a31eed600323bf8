#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tagskop {

inline constexpr const char* kDivisionByZeroText = "Gleitkommadivision durch Null";
inline constexpr const char* kInvalidOperationText = "Ungültige Gleitkommaoperation";

// A non-negative value in the general form: 15 significant digits, fixed
// notation for decimal exponents -3 to 15, otherwise "E" notation (1E-5).
// Locale-independent apart from the decimal separator it is given.
std::string GeneralFloatText(double value, std::string_view decimalSeparator);

// numerator / denominator in the general form. A zero denominator is an error
// that ends the analysis (AnalysisError), never an infinity or a NaN.
std::string QuotientText(std::uint32_t numerator, std::uint32_t denominator, std::string_view decimalSeparator);

} // namespace tagskop
