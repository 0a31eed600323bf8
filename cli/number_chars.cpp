#include "cli/number_chars.h"

#include <charconv>
#include <cmath>

namespace tagskop {
namespace {

template <typename Number> void AppendChars(std::string& out, Number value)
{
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

} // namespace

void AppendUnsigned(std::string& out, std::uint64_t value)
{
    AppendChars(out, value);
}

void AppendSigned(std::string& out, std::int64_t value)
{
    AppendChars(out, value);
}

bool IsSpecialReal(double value)
{
    return !std::isfinite(value);
}

template <typename Real> void AppendRealChars(std::string& out, Real value)
{
    if (std::isnan(value))
        out += "NaN";
    else if (std::isinf(value))
        out += value > 0 ? "Infinity" : "-Infinity";
    else if (value == 0 && std::signbit(value))
        out += "-0.0";
    else
        AppendChars(out, value);
}

void AppendReal(std::string& out, double value)
{
    AppendRealChars(out, value);
}

void AppendFloat(std::string& out, float value)
{
    AppendRealChars(out, value);
}

} // namespace tagskop
