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

// The bits of a stream, most significant bit of each byte first, eight bytes
// at a time: one scan of a large strip costs little beside its decoding.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> stream) : stream_(stream) {}

    // The bits taken so far.
    std::uint64_t Taken() const { return at_ * 8 - held_; }
    // Whether width more bits are there.
    bool Has(unsigned width)
    {
        if (held_ < width)
            Fill();
        return held_ >= width;
    }
    // The next width bits, which Has(width) said are there.
    unsigned Take(unsigned width)
    {
        const auto code = static_cast<unsigned>(bits_ >> (64 - width));
        bits_ <<= width;
        held_ -= width;
        return code;
    }

private:
    void Fill()
    {
        if (stream_.size() - at_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, stream_.data() + at_, 8);
            word = __builtin_bswap64(word);
            const unsigned bytes = (64 - held_) / 8;
            bits_ |= word >> held_;
            held_ += bytes * 8;
            at_ += bytes;
            // Bits of the word beyond the whole bytes taken come again with the next word.
            if (held_ < 64)
                bits_ &= ~std::uint64_t{0} << (64 - held_);
            return;
        }
        while (held_ <= 56 && at_ < stream_.size()) {
            bits_ |= std::uint64_t{stream_[at_++]} << (56 - held_);
            held_ += 8;
        }
    }

    std::span<const std::uint8_t> stream_;
    std::uint64_t at_ = 0;
    std::uint64_t bits_ = 0;
    unsigned held_ = 0;
};

} // namespace

std::optional<StreamEnd> LzwStreamEnd(std::span<const std::uint8_t> stream, std::uint64_t decodedSize)
{
    // Old-style streams begin with a clear code stored least significant bit first.
    if (stream.size() >= 2 && stream[0] == 0 && (stream[1] & 1) != 0)
        return std::nullopt;
    // Only the length of each code's string is needed to know what the
    // stream decodes to: a new code's string is one longer than its predecessor's.
    std::array<std::uint32_t, kLzwMaxCodes> lengths;
    lengths.fill(1);
    BitReader reader(stream);
    unsigned width = kLzwMinWidth;
    unsigned next = kLzwFirstFree;
    bool havePrevious = false;
    std::uint32_t previousLength = 0;
    std::uint64_t produced = 0;
    const std::uint64_t mostProduced = decodedSize + kMaxExcess;
    while (reader.Has(width)) {
        const unsigned code = reader.Take(width);
        if (code == kLzwEnd)
            return StreamEnd{(reader.Taken() + 7) / 8, produced};
        if (code == kLzwClear) {
            width = kLzwMinWidth;
            next = kLzwFirstFree;
            havePrevious = false;
            continue;
        }
        std::uint32_t length = 0;
        if (code < next)
            length = lengths[code];
        else if (code == next && havePrevious)
            length = previousLength + 1;
        else
            return std::nullopt;
        if (havePrevious && next < kLzwMaxCodes) {
            lengths[next] = previousLength + 1;
            // The writer widens its codes one code before the table needs it.
            if (++next > (1u << width) - 2 && width < kLzwMaxWidth)
                ++width;
        }
        previousLength = length;
        havePrevious = true;
        produced += length;
        if (produced > mostProduced)
            return StreamEnd{(reader.Taken() + 7) / 8, produced, true};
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
