#pragma once

#include "analysis/byte_source.h"

#include <cstdint>

namespace tagskop::audit {

// The structural metadata that GDAL's COG writer puts right after the header:
// "GDAL_STRUCTURAL_METADATA_SIZE=000140 bytes\n" and that many bytes of
// "KEY=VALUE\n" lines, which say how the blocks are laid out. GDAL expects
// the first IFD right after it, on a word boundary.
struct GdalStructural {
    bool present = false;                  // the text's leading words stand there
    bool readable = false;                 // six digits, " bytes\n", and the text lies whole in the file
    std::uint64_t size = 0;                // bytes of KEY=VALUE text, as declared
    std::uint64_t end = 0;                 // where the first IFD is expected: after the text, rounded up to even
    bool blockOrderRowMajor = false;       // BLOCK_ORDER=ROW_MAJOR
    bool blockLeaderSize = false;          // BLOCK_LEADER=SIZE_AS_UINT4: each block's size in the 4 bytes before it
    bool blockTrailerRepeated = false;     // BLOCK_TRAILER=LAST_4_BYTES_REPEATED
    bool maskInterleaved = false;          // MASK_INTERLEAVED_WITH_IMAGERY=YES
    bool knownIncompatibleEdition = false; // KNOWN_INCOMPATIBLE_EDITION=YES: edited since it was written
};

// The leading words, the field of the size and the words after it.
inline constexpr std::uint64_t kGdalStructuralLead = 43;

// Reads the metadata at `at` (the end of the header) of a file of fileSize
// bytes: at most the lead and 999,999 bytes of text, whatever the file holds.
GdalStructural ReadGdalStructural(ByteSource& file, std::uint64_t fileSize, std::uint64_t at);

} // namespace tagskop::audit
