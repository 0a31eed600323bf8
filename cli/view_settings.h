#pragma once

#include "audit/profiles.h"
#include "cli/finding_filter.h"
#include "cli/tree_selection.h"

#include <cstdint>
#include <optional>

namespace tagskop {

// The view of the files that a run writes.
enum class DumpView {
    Table, // the window's table (the default)
    Tree,  // --tree: the whole structure
    Map,   // --map: every region of the file, in file order
    Check, // --check: every finding
    Svg,   // --map --svg: one picture of every file's map
};

// What the views take from the command line: one place for each setting of
// a view, read by every worker alike.
struct ViewSettings {
    DumpView view = DumpView::Table;
    bool json = false;
    std::optional<std::uint64_t> shownValues; // --values=N, with --tree
    TreeSettings tree;                        // --hex, --ifd, --tag (its shownValues from the above)
    FindingFilter findings;                   // --severity, --ignore, with --check
    audit::ProfileChoice profiles;            // --profile and --policy, with --check
    bool decode = false;                      // --decode, with --check
};

} // namespace tagskop
