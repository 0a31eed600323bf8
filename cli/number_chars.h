#pragma once

#include <cstdint>
#include <string>

namespace tagskop {

// Numbers as the tree view writes them, free of the locale: integers in
// decimal, reals in the shortest form that reads back to the same double
// ("0.5", "1e+100"); a NaN or an infinity as "NaN", "Infinity", "-Infinity".
void AppendUnsigned(std::string& out, std::uint64_t value);
void AppendSigned(std::string& out, std::int64_t value);
void AppendReal(std::string& out, double value);
// Whether value is a NaN or an infinity, which JSON has no number for.
bool IsSpecialReal(double value);

} // namespace tagskop
