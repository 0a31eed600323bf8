#pragma once

// A small file laid out as a cloud-optimised GeoTIFF, with one change of
// layout at a time: the full-resolution image (IFD0), a mask, overviews each
// half the one before, every image in blocks of 8 bytes, the smallest
// overview's first.
#include "tests/support/structure_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagskop::testing {

struct CogLayout {
    std::uint64_t width = 1024;
    std::uint64_t length = 1024;
    bool tiled = true;
    std::uint64_t block = 512; // tile side, or rows per strip
    int overviews = 1;
    std::uint64_t firstOverviewWidth = 0; // 0: half the full image
    bool mask = false;                    // a mask of the full image, after IFD0
    std::string metadata;                 // GDAL's structural text after the header; "" for none
    bool rawMetadata = false;             // metadata is the whole lead and text, as written
    bool leaders = false;                 // each block's size in the 4 bytes before it
    bool trailers = false;                // each block's last 4 bytes repeated after it
    bool maskInterleaved = false;         // each mask block right after its image block
    bool gapBeforeFirstIfd = false;
    bool lastOverviewIfdAfterData = false;
    bool overviewIfdsReversed = false; // the overviews' IFDs in the file in the reverse order of the chain
    bool fullImageDataFirst = false;
    bool blocksReversed = false; // the full image's blocks in the file last to first
    bool georeferencedOverview = false;
    bool pageAfterData = false; // an IFD of another image after the data, chained last
};

struct CogFile {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> ifds; // offsets of the chain's IFDs, in its order
};

CogFile MakeCogFile(ByteOrder order, bool big, const CogLayout& layout);

// GDAL's structural metadata with these KEY=VALUE lines.
std::string GdalMetadata(const std::vector<std::string>& lines);

} // namespace tagskop::testing
