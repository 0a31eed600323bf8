#pragma once

#include "audit/byte_map.h"

#include <string>
#include <string_view>
#include <vector>

namespace tagskop::audit {

// A picture of the maps of several files as one SVG document, one band per
// file: the file's name and coverage line, a lane to scale (the whole file
// from 0 to its size) and a lane in file order in which every region is a
// box at least kMinBoxWidth wide, wider by the logarithm of its size, on as
// many rows as it needs. One colour per kind, with a legend; an overlap
// carries a red bar above its box and a red frame, a part past the end red
// stripes. Every box holds its map row as its <title>.
//
// The document's height is known only once every band is laid out, so the
// bands are kept until Document() is called.
class SvgPicture {
public:
    static constexpr double kWidth = 1000;
    static constexpr double kMargin = 20;
    static constexpr double kMinBoxWidth = 14;
    static constexpr double kBoxHeight = 18;

    // name: the file's name as it is to be shown, valid UTF-8 (XML escaping
    // is done here); error: why the file has no map, or empty.
    void AddBand(std::string_view name, const ByteMap& map, std::string_view error);
    // The whole document.
    std::string Document() const;

private:
    std::vector<std::string> bands_;
    double height_ = 0; // of the bands so far
};

} // namespace tagskop::audit
