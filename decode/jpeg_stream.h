#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tagskop::decode {

enum class JpegResult {
    Decoded,     // every row
    Short,       // the stream ends before its rows are full
    Undecodable, // the decoder reports an error
    TooLarge,    // its header claims more decoded bytes than allowed
    OverBound,   // the caller's bound refused its decoded size
};

struct JpegOutcome {
    JpegResult result = JpegResult::Undecodable;
    std::string reason;            // the decoder's own words, for Short and Undecodable
    std::uint64_t decodedSize = 0; // as its header claims, once read
    std::uint64_t end = 0;         // Decoded: where its end-of-image marker ends
};

// Decodes a whole JPEG interchange stream (a thumbnail of its own) one row at
// a time, with no output kept. maxDecoded bounds the decoded size its header
// may claim, and the decoder's memory; charge is asked for that size before
// any row is decoded and may refuse it.
JpegOutcome DecodeJpegStream(std::span<const std::uint8_t> stream, std::uint64_t maxDecoded,
                             const std::function<bool(std::uint64_t)>& charge);

} // namespace tagskop::decode
