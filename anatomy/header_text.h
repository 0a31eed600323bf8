#pragma once

#include "anatomy/structure.h"

#include <string>

namespace tagskop::anatomy {

// The header's fault in one sentence, the same in every view: "The file is
// 8 bytes long, too short for a BigTIFF header (16 bytes)."; empty for None.
std::string HeaderProblemText(const StructureOutcome& outcome);

} // namespace tagskop::anatomy
