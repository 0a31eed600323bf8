#include "analysis/tiff_header.h"

#include <span>

namespace tagskop {

void ReadHeader(ByteSource& file, TDirBlock& block)
{
    ReadZeroFilled(file, 0, std::span(block.bytes).first(kHeaderSize));
}

bool HeaderIsValid(const TDirBlock& block)
{
    const std::uint8_t mark = block.bytes[0];
    return (mark == 'M' || mark == 'I') && block.bytes[1] == mark;
}

ByteOrder HeaderByteOrder(const TDirBlock& block)
{
    return block.bytes[0] == 'M' ? ByteOrder::Big : ByteOrder::Little;
}

std::uint32_t FirstDirectoryOffset(const TDirBlock& block)
{
    return Load32(block.bytes, 4, HeaderByteOrder(block));
}

} // namespace tagskop
