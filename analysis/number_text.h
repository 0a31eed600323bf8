#pragma once

#include <cstdint>
#include <string>

namespace tagskop {

// Upper-case hexadecimal, filled with leading zeros to width digits.
std::string HexText(std::uint32_t value, int width);

// Decimal without grouping or leading zeros; locale-independent.
std::string DecimalText(std::int64_t value);

} // namespace tagskop
