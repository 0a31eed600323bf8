#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tagskop {

// A cell made of one or two numbers, held in place: the walk writes it into
// the table at once, without making a string of it.
class NumberChars {
public:
    std::string_view View() const { return {chars_.data(), size_}; }

    // Appends the decimal of value, or one character.
    NumberChars& Decimal(std::int64_t value);
    NumberChars& Character(char c);
    NumberChars& Hex(std::uint32_t value, int width);

private:
    std::array<char, 48> chars_{}; // two 64-bit decimals and a joint
    std::size_t size_ = 0;
};

// Upper-case hexadecimal, filled with leading zeros to width digits (at most 8).
NumberChars HexChars(std::uint32_t value, int width);

// Decimal without grouping or leading zeros; locale-independent.
std::string DecimalText(std::int64_t value);
NumberChars DecimalChars(std::int64_t value);

} // namespace tagskop
