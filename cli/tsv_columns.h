#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tagskop {

// One cell of a TSV line: the field of that key; labelled, "KEY VALUE".
struct TsvColumn {
    std::string_view key;
    bool labelled = false;
};

// How the TSV writes a record of one kind: its kind as the first cell or not,
// its cells in order, and the heading line of a list of them ("" for none).
struct TsvLine {
    std::string_view kind;
    bool named;
    std::span<const TsvColumn> columns;
    std::string_view heading;
};

// The most cells of any line.
inline constexpr std::size_t kMostTsvColumns = 12;
// How many kinds the TSV holds.
inline constexpr std::size_t kTsvLineCount = 12;

// The line of a kind; nullptr for a kind the TSV does not hold.
const TsvLine* TsvLineOf(std::string_view kind);
// A line's place among the kTsvLineCount lines, for what a writer keeps
// per kind.
std::size_t TsvLineIndex(const TsvLine& line);

} // namespace tagskop
