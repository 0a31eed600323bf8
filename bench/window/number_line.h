#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace tagskop::bench {

// Writes "label: value unit" to standard output, the number by std::to_chars
// so that no regional setting changes it.
inline void PrintNumber(std::string_view label, double value, std::string_view unit, int decimals = 2)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string line(label);
    line += ": ";
    line.append(digits, result.ptr);
    if (!unit.empty()) {
        line += ' ';
        line += unit;
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

} // namespace tagskop::bench
