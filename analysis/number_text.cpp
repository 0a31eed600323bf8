#include "analysis/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace tagskop {

NumberChars& NumberChars::Decimal(std::int64_t value)
{
    // 20 characters hold every 64-bit decimal; the buffer holds two and a joint.
    const auto written = std::to_chars(chars_.data() + size_, chars_.data() + chars_.size(), value);
    if (written.ec == std::errc{})
        size_ = static_cast<std::size_t>(written.ptr - chars_.data());
    return *this;
}

NumberChars& NumberChars::Character(char c)
{
    if (size_ < chars_.size())
        chars_[size_++] = c;
    return *this;
}

NumberChars& NumberChars::Hex(std::uint32_t value, int width)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    const int digits = (std::bit_width(value | 1u) + 3) / 4;
    const int length = std::max(digits, std::min(width, 8));
    if (chars_.size() - size_ < static_cast<std::size_t>(length))
        return *this;
    for (int i = length - 1; i >= 0; --i, value >>= 4)
        chars_[size_ + static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    size_ += static_cast<std::size_t>(length);
    return *this;
}

NumberChars HexChars(std::uint32_t value, int width)
{
    return NumberChars().Hex(value, width);
}

NumberChars DecimalChars(std::int64_t value)
{
    return NumberChars().Decimal(value);
}

std::string DecimalText(std::int64_t value)
{
    return std::string(DecimalChars(value).View());
}

} // namespace tagskop
