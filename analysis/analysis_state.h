#pragma once

#include "analysis/dir_block.h"

#include <cstdint>

namespace tagskop {

// What the window keeps from one analysis to the next: the row cursor (the
// last row written), the directory block and the size of the file last opened.
struct AnalysisState {
    std::int32_t rowCursor = 0;
    TDirBlock dirBlock{};
    std::int64_t fileSize = 0;
};

} // namespace tagskop
