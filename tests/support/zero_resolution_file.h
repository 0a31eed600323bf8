#pragma once

#include "analysis/dir_block.h"
#include "tests/support/tiff_builder.h"

#include <cstdint>
#include <vector>

namespace tagskop::testing {

// A big-endian file whose walk ends with an error: ImageWidth 64,
// XResolution 5/0, ImageLength 64.
inline std::vector<std::uint8_t> ZeroResolutionFile()
{
    TiffBuilder tiff(ByteOrder::Big);
    const std::uint32_t area = 8 + 2 + 3 * 12 + 4;
    tiff.AppendDirectory({tiff.Short(256, 64), tiff.AtOffset(282, kRational, 1, area), tiff.Short(257, 64)});
    tiff.Append32(5);
    tiff.Append32(0);
    return tiff.Bytes();
}

} // namespace tagskop::testing
