#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tagskop::decode {

// Where a block's stream ends, for the compressions whose streams mark their
// own end, so that bytes stored after it, or decoded beyond its rows, show;
// nullopt where the stream has no end that can be found (a stream that
// decoded cannot lack one; these only measure it). decodedSize is the bytes
// the block's rows need.
struct StreamEnd {
    std::uint64_t stored;  // from the block's start to the stream's end
    std::uint64_t decoded; // what the stream decodes to, up to its end
    // The stream went on past kMaxExcess beyond its rows, where measuring
    // stopped: stored and decoded are as far as it went.
    bool cut = false;
};

// What a stream is decoded beyond its rows, at most, to find its end.
inline constexpr std::uint64_t kMaxExcess = std::uint64_t{1} << 20;

// LZW as TIFF writes it (most significant bit first, the code width growing
// one code early): up to its end-of-information code, or the end of the
// stream where it has none. Old-style LZW (least significant bit first)
// gives nullopt.
std::optional<StreamEnd> LzwStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize);

// PackBits: the runs that fill the rows.
std::optional<StreamEnd> PackBitsStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize);

// JPEG: up to its end-of-image marker; the bytes to it.
std::optional<std::uint64_t> JpegStreamEnd(std::span<const std::uint8_t> stream);

// Deflate in its zlib wrapper: up to the end of its checksum.
std::optional<StreamEnd> DeflateStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize);

// Whether a Deflate stream that failed to decode ends before it fills
// decodedSize bytes without any fault of its own: cut short, not corrupt.
bool DeflateRunsOut(std::span<const std::uint8_t> stream, std::uint64_t decodedSize);

} // namespace tagskop::decode
