#include "tiff_header.h"

namespace tagskop {

bool HeaderIsValid(const TDirBlock& block)
{
    const std::uint8_t mark = block.bytes[0];
    return (mark == 'M' || mark == 'I') && block.bytes[1] == mark;
}

bool HeaderIsBigEndian(const TDirBlock& block)
{
    return block.bytes[0] == 'M';
}

std::uint32_t FirstDirectoryOffset(const TDirBlock& block)
{
    const auto& b = block.bytes;
    const std::uint32_t littleEndian = static_cast<std::uint32_t>(b[4]) | static_cast<std::uint32_t>(b[5]) << 8
        | static_cast<std::uint32_t>(b[6]) << 16 | static_cast<std::uint32_t>(b[7]) << 24;
    return HeaderIsBigEndian(block) ? Swap32(littleEndian) : littleEndian;
}

} // namespace tagskop
