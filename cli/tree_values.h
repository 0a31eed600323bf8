#pragma once

#include "anatomy/entry_values.h"

#include <cstdint>
#include <string>

namespace tagskop {

class DumpOutput;
struct EntryValuesField;

// The values the tree's TSV shows of one entry by default: as many as a row
// of a terminal holds.
inline constexpr std::uint64_t kTsvShownValues = 24;
// The values the tree's JSON holds of one entry by default: every value of
// the largest arrays of real files (a 16-bit ColorMap has 196,608, the
// StripOffsets of a large scan some hundred thousand).
inline constexpr std::uint64_t kJsonShownValues = std::uint64_t{1} << 20;
// Bytes of a text read in either form, whatever --values says.
inline constexpr std::uint64_t kTextBytes = 65536;

// How many values of entry the view reads: shown of most types, a text up to
// kTextBytes bytes.
std::uint64_t ValuesToRead(const anatomy::Entry& entry, std::uint64_t shown);

// The values as the TSV shows them: separated by spaces, a quotient as its
// value and (numerator/denominator), a text escaped with its NULs but the
// last as \x00; then what was left out, "... (N values)" or "... (K of N
// values in the file)"; an unknown type as "(unknown type: values not read)".
// Written straight into out, scratch holding what is made first.
void WriteTsvValues(DumpOutput& out, const EntryValuesField& field, std::string& scratch);

// The members "values" (an array: a quotient as [numerator,denominator], a
// text as its NUL-separated strings), "values_bytes" (the text's bytes in
// lower-case hexadecimal, only where it is not UTF-8) and "values_complete".
void AppendJsonValues(std::string& out, const EntryValuesField& field);

} // namespace tagskop
