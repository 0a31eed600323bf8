#include "analysis/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tagskop {

std::string HexText(std::uint32_t value, int width)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    int length = 1;
    while (length < 8 && (value >> (4 * length)) != 0)
        ++length;
    length = std::max(length, std::min(width, 8));
    std::string text(static_cast<std::size_t>(length), '0');
    for (int i = length - 1; i >= 0 && value != 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

std::string DecimalText(std::int64_t value)
{
    std::array<char, 24> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return std::string(digits.data(), end);
}

} // namespace tagskop
