#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace tagskop::differential {

// The whole text as a number of type T in the given base, without locale.
template <typename T> std::optional<T> ParseNumber(std::string_view text, int base = 10)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Printed floating-point numbers: "72", "0.333333", "1e-05", "2.3283064370808E-10".
inline std::optional<double> ParseReal(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace tagskop::differential
