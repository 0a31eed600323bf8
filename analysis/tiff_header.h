#pragma once

#include "analysis/byte_order.h"
#include "analysis/byte_source.h"
#include "analysis/dir_block.h"

#include <cstdint>

namespace tagskop {

inline constexpr std::size_t kHeaderSize = 8;

// Reads the first 8 bytes of the file into the start of the block; bytes the
// file does not have read as zero.
void ReadHeader(ByteSource& file, TDirBlock& block);

// The header test on bytes 0 and 1: "II" or "MM".
bool HeaderIsValid(const TDirBlock& block);
// Big for the mark "MM", Little otherwise.
ByteOrder HeaderByteOrder(const TDirBlock& block);
// Bytes 4-7 in the file's byte order, unsigned.
std::uint32_t FirstDirectoryOffset(const TDirBlock& block);

} // namespace tagskop
