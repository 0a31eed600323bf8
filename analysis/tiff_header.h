#pragma once

#include "dir_block.h"

#include <cstdint>

namespace tagskop {

// The header test on bytes 0 and 1: "II" or "MM".
bool HeaderIsValid(const TDirBlock& block);
// True for the mark "MM".
bool HeaderIsBigEndian(const TDirBlock& block);
// Bytes 4-7 in the file's byte order, unsigned.
std::uint32_t FirstDirectoryOffset(const TDirBlock& block);

} // namespace tagskop
