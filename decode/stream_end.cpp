#include "decode/stream_end.h"

#include <zlib.h>

#include <array>
#include <climits>
#include <cstring>

namespace tagskop::decode {
namespace {

constexpr unsigned kLzwClear = 256;
constexpr unsigned kLzwEnd = 257;
constexpr unsigned kLzwFirstFree = 258;
constexpr unsigned kLzwMaxCodes = 4096;
constexpr unsigned kLzwMinWidth = 9;
constexpr unsigned kLzwMaxWidth = 12;

// The code of width bits at bit (counted from the most significant bit of
// the first byte); bytes past the end read as zeros.
unsigned LzwCode(std::span<const std::uint8_t> stream, std::uint64_t bit, unsigned width)
{
    std::uint32_t window = 0;
    const std::uint64_t first = bit / 8;
    for (std::uint64_t k = 0; k < 3; ++k)
        window = window << 8 | (first + k < stream.size() ? stream[first + k] : 0u);
    const unsigned shift = 24 - static_cast<unsigned>(bit % 8) - width;
    return window >> shift & ((1u << width) - 1);
}

} // namespace

std::optional<StreamEnd> LzwStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize)
{
    // Old-style streams begin with a clear code stored least significant bit first.
    if (stream.size() >= 2 && stream[0] == 0 && (stream[1] & 1) != 0)
        return std::nullopt;
    // Only the length of each code's string is needed to know what the
    // stream decodes to: a new code's string is one longer than its predecessor's.
    std::array<std::uint32_t, kLzwMaxCodes> lengths{};
    const auto lengthOf = [&](unsigned code) { return code < kLzwClear ? 1u : lengths[code]; };
    const std::uint64_t bits = std::uint64_t{stream.size()} * 8;
    std::uint64_t bit = 0;
    unsigned width = kLzwMinWidth;
    unsigned next = kLzwFirstFree;
    bool havePrevious = false;
    unsigned previous = 0;
    std::uint64_t produced = 0;
    while (bits - bit >= width) {
        const unsigned code = LzwCode(stream, bit, width);
        bit += width;
        if (code == kLzwEnd)
            return StreamEnd{(bit + 7) / 8, produced};
        if (code == kLzwClear) {
            width = kLzwMinWidth;
            next = kLzwFirstFree;
            havePrevious = false;
            continue;
        }
        std::uint32_t length = 0;
        if (code < kLzwClear || (code >= kLzwFirstFree && code < next))
            length = lengthOf(code);
        else if (code == next && havePrevious)
            length = lengthOf(previous) + 1;
        else
            return std::nullopt;
        if (havePrevious && next < kLzwMaxCodes) {
            lengths[next] = lengthOf(previous) + 1;
            // The writer widens its codes one code before the table needs it.
            if (++next > (1u << width) - 2 && width < kLzwMaxWidth)
                ++width;
        }
        previous = code;
        havePrevious = true;
        produced += length;
        if (produced > decodedSize + kMaxExcess)
            return StreamEnd{(bit + 7) / 8, produced, true};
    }
    // No end code: the stream ends with its bytes, where it filled its rows.
    if (produced < decodedSize)
        return std::nullopt;
    return StreamEnd{stream.size(), produced};
}

std::optional<StreamEnd> PackBitsStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize)
{
    std::uint64_t at = 0;
    std::uint64_t produced = 0;
    while (produced < decodedSize) {
        if (at >= stream.size())
            return std::nullopt;
        const auto header = static_cast<std::int8_t>(stream[at++]);
        if (header == -128)
            continue;
        // A run of one byte repeated, or a copy of header + 1 bytes.
        const std::uint64_t stored = header < 0 ? 1 : std::uint64_t(header) + 1;
        if (stream.size() - at < stored)
            return std::nullopt;
        at += stored;
        produced += header < 0 ? std::uint64_t(1 - header) : stored;
    }
    return StreamEnd{at, produced};
}

std::optional<std::uint64_t> JpegStreamEnd(std::span<const std::uint8_t> stream)
{
    constexpr std::uint8_t kMark = 0xFF, kStart = 0xD8, kEnd = 0xD9, kScan = 0xDA, kTem = 0x01;
    constexpr std::uint8_t kRestart0 = 0xD0, kRestart7 = 0xD7;
    const std::uint64_t size = stream.size();
    if (size < 2 || stream[0] != kMark || stream[1] != kStart)
        return std::nullopt;
    std::uint64_t at = 2;
    while (at < size) {
        if (stream[at] != kMark)
            return std::nullopt;
        while (at < size && stream[at] == kMark)
            ++at;
        if (at >= size)
            return std::nullopt;
        const std::uint8_t marker = stream[at++];
        if (marker == kEnd)
            return at;
        if (marker == kTem || marker == kStart || (marker >= kRestart0 && marker <= kRestart7))
            continue;
        if (size - at < 2)
            return std::nullopt;
        const std::uint64_t length = std::uint64_t{stream[at]} << 8 | stream[at + 1];
        if (length < 2 || size - at < length)
            return std::nullopt;
        at += length;
        if (marker != kScan)
            continue;
        // The entropy-coded data runs to the next marker other than a restart;
        // a 0xFF in it is followed by 0x00.
        for (;;) {
            const void* mark = std::memchr(stream.data() + at, kMark, size - at);
            if (!mark)
                return std::nullopt;
            at = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(mark) - stream.data());
            if (size - at < 2)
                return std::nullopt;
            const std::uint8_t following = stream[at + 1];
            if (following == 0 || (following >= kRestart0 && following <= kRestart7))
                at += 2;
            else if (following == kMark)
                ++at;
            else
                break;
        }
    }
    return std::nullopt;
}

std::optional<StreamEnd> DeflateStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize)
{
    if (stream.size() > UINT_MAX)
        return std::nullopt;
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return std::nullopt;
    // The output is not kept: only where the stream ends counts.
    std::array<Bytef, 32 * 1024> window;
    inflater.next_in = const_cast<Bytef*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    const std::uint64_t mostOut = decodedSize + kMaxExcess;
    std::optional<StreamEnd> end;
    for (;;) {
        inflater.next_out = window.data();
        inflater.avail_out = static_cast<uInt>(window.size());
        const int result = inflate(&inflater, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            end = StreamEnd{inflater.total_in, inflater.total_out};
            break;
        }
        if (result != Z_OK)
            break;
        if (inflater.total_out > mostOut) {
            end = StreamEnd{inflater.total_in, inflater.total_out, true};
            break;
        }
    }
    inflateEnd(&inflater);
    return end;
}

bool DeflateRunsOut(std::span<const std::uint8_t> stream, std::uint64_t decodedSize)
{
    if (stream.size() > UINT_MAX)
        return false;
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return false;
    std::array<Bytef, 32 * 1024> window;
    inflater.next_in = const_cast<Bytef*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    while (result == Z_OK && inflater.total_out < decodedSize) {
        inflater.next_out = window.data();
        inflater.avail_out = static_cast<uInt>(window.size());
        result = inflate(&inflater, Z_NO_FLUSH);
    }
    // Every byte taken and more wanted: the stream stops in its middle.
    const bool ranOut = result == Z_BUF_ERROR && inflater.avail_in == 0 && inflater.total_out < decodedSize;
    inflateEnd(&inflater);
    return ranOut;
}

} // namespace tagskop::decode
