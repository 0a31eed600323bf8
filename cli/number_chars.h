#pragma once

#include <cstdint>
#include <string>

namespace tagskop {

// Numbers as the tree view writes them, free of the locale: integers in
// decimal, reals in the shortest form that reads back to the same double
// ("0.5", "1e+100"), or for AppendFloat to the same float ("5.123457");
// a negative zero as "-0.0", so that its sign survives a reader that takes
// "-0" for the integer 0; a NaN or an infinity as "NaN", "Infinity",
// "-Infinity".
void AppendUnsigned(std::string& out, std::uint64_t value);
void AppendSigned(std::string& out, std::int64_t value);
void AppendReal(std::string& out, double value);
void AppendFloat(std::string& out, float value);
// Whether value is a NaN or an infinity, which JSON has no number for.
bool IsSpecialReal(double value);

} // namespace tagskop
