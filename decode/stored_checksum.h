#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tagskop::decode {

// How a block's decoded bytes are laid out, as far as the predictor needs.
struct SampleLayout {
    std::uint16_t predictor = 1;      // 1 none, 2 horizontal differencing, 3 floating point
    std::uint16_t bytesPerSample = 1; // 1, 2, 4 or 8 for the predictor's samples
    std::uint64_t rowSamples = 0;     // samples in one row of the block
    std::uint16_t stride = 1;         // samples per pixel in the row (1 for a separate plane)
    bool swapped = false;             // the file's byte order is not the machine's
};

// The Adler-32 of the bytes that a Deflate stream held before libtiff undid
// its predictor, made again from the decoded block, so that a stream whose
// checksum ends the block is known to end there and to decode to just its
// rows without inflating it once more. nullopt for a layout it does not
// remake (the floating-point predictor, rows that do not divide the block).
std::optional<std::uint32_t> StoredAdler32(std::span<const std::uint8_t> decoded, const SampleLayout& layout);

} // namespace tagskop::decode
