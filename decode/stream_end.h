#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tagskop::decode {

// Where a block's stream ends, for the compressions whose streams mark their
// own end, so that bytes stored after it show: the bytes from the block's
// start to its end, or nullopt where the stream has no end that can be
// found (a stream that decoded cannot lack one; these only measure it).
// decodedSize is the bytes the block's rows need.

// LZW as TIFF writes it (most significant bit first, the code width growing
// one code early): up to its end-of-information code, or the code that fills
// the rows where none follows. Old-style LZW (least significant bit first)
// gives nullopt.
std::optional<std::uint64_t> LzwStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize);

// PackBits: the runs that fill the rows.
std::optional<std::uint64_t> PackBitsStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize);

// JPEG: up to its end-of-image marker.
std::optional<std::uint64_t> JpegStreamEnd(std::span<const std::uint8_t> stream);

// Deflate in its zlib wrapper: up to the end of its checksum; it inflates no
// more than decodedSize and a window besides.
std::optional<std::uint64_t> DeflateStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize);

} // namespace tagskop::decode
