#pragma once

#include "tests/differential/entry_head.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::differential {

// One entry line of `tagskop-dump --tree`.
struct TreeEntry : EntryHead {
    std::vector<std::string> values; // the values shown, split at the spaces, without the note of values left out
};

// One IFD line of `tagskop-dump --tree` with its entries.
struct TreeIfd {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t declaredCount = 0;
    std::optional<std::uint64_t> next;
    std::vector<TreeEntry> entries;
};

// Parses the tree view of one file; nullopt when a line does not have the
// form the view gives it.
std::optional<std::vector<TreeIfd>> ParseTree(std::string_view out);

} // namespace tagskop::differential
