#pragma once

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

// The line of a kind; nullptr for a kind the TSV does not hold.
const TsvLine* TsvLineOf(std::string_view kind);

} // namespace tagskop
