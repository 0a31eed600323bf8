#pragma once

#include "audit/byte_map.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tagskop::audit {

// A picture of the maps of several files as one SVG document, one band per
// file: the file's name and coverage line, a lane to scale (the whole file
// from 0 to its size) and a lane in file order in which every region is a
// box at least kMinBoxWidth wide, wider by the logarithm of its size, on as
// many rows as it needs. One colour per kind, with a legend; an overlap
// carries a red bar above its box and a red frame, a part past the end red
// stripes. Every box holds its map row as its <title>.
//
// The document's height is known only once every band is laid out, so each
// band is laid out as it comes and spooled to an unnamed temporary file, and
// the document is written around them at the end: memory stays within a
// piece of a band and one file's map, however many boxes the picture holds.
class SvgPicture {
public:
    static constexpr double kWidth = 1000;
    static constexpr double kMargin = 20;
    static constexpr double kMinBoxWidth = 14;
    static constexpr double kBoxHeight = 18;

    // Bytes of the document gathered before they go to the spool or out.
    static constexpr std::size_t kPieceSize = 64 * 1024;

    SvgPicture();
    ~SvgPicture();
    SvgPicture(const SvgPicture&) = delete;
    SvgPicture& operator=(const SvgPicture&) = delete;

    // name: the file's name as it is to be shown, valid UTF-8 (XML escaping
    // is done here); error: why the file has no map, or empty.
    void AddBand(std::string_view name, const ByteMap& map, std::string_view error);
    // Hands the whole document to write, piece by piece; false when the
    // spool could not be made or written (FailureReason says why; nothing
    // was handed on) or read back (the document is cut short).
    bool WriteDocument(const std::function<void(std::string_view)>& write);
    int FailureReason() const { return failureReason_; }

private:
    // Moves what piece holds to the spool once it fills a piece, or at once.
    void Spool(std::string& piece, bool all = false);

    std::FILE* spool_;
    int failureReason_ = 0;
    double height_ = 0; // of the bands so far
};

} // namespace tagskop::audit
