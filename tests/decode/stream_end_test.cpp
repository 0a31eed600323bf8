#include "decode/stream_end.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <optional>
#include <vector>

namespace tagskop::decode {
namespace {

using Bytes = std::vector<std::uint8_t>;

// LZW codes of nine bits each, most significant bit first, then extra bytes.
Bytes NineBitCodes(std::initializer_list<unsigned> codes, std::size_t extra = 0)
{
    Bytes bytes;
    std::uint32_t pending = 0;
    unsigned bits = 0;
    for (const unsigned code : codes) {
        pending = pending << 9 | code;
        bits += 9;
        while (bits >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(pending >> (bits - 8)));
            bits -= 8;
        }
    }
    if (bits > 0)
        bytes.push_back(static_cast<std::uint8_t>(pending << (8 - bits)));
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

struct EndCase {
    const char* name;
    std::optional<StreamEnd> (*measure)(std::span<const std::uint8_t>, std::uint64_t);
    Bytes stream;
    std::uint64_t decodedSize;
    std::optional<std::uint64_t> stored; // nullopt: no end found
    std::uint64_t decoded;
};

std::optional<StreamEnd> Jpeg(std::span<const std::uint8_t> stream, std::uint64_t decodedSize)
{
    const std::optional<std::uint64_t> end = JpegStreamEnd(stream);
    return end ? std::optional(StreamEnd{*end, decodedSize}) : std::nullopt;
}

Bytes Deflated(std::size_t zeros, std::size_t extra)
{
    const Bytes plain(zeros, 0);
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    packed.resize(size + extra, 0x55);
    return packed;
}

// A scan header of no tables, entropy data holding a stuffed 0xFF and a restart.
const Bytes kJpeg{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xD9};

Bytes With(Bytes bytes, std::initializer_list<std::uint8_t> more)
{
    bytes.insert(bytes.end(), more);
    return bytes;
}

class StreamEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(StreamEnds, AreFoundWhereTheStreamSaysItEnds)
{
    const EndCase& c = GetParam();
    const std::optional<StreamEnd> end = c.measure(c.stream, c.decodedSize);
    ASSERT_EQ(end.has_value(), c.stored.has_value());
    if (!end)
        return;
    EXPECT_EQ(end->stored, *c.stored);
    EXPECT_EQ(end->decoded, c.decoded);
}

const EndCase kCases[] = {
    // Clear, "A", "B", end: 36 bits.
    {"LzwEndCode", LzwStreamEnd, NineBitCodes({256, 65, 66, 257}), 2, 5, 2},
    {"LzwBytesAfterEndCode", LzwStreamEnd, NineBitCodes({256, 65, 66, 257}, 3), 2, 5, 2},
    // The new code 258 ("AB") decoded once more: two bytes beyond the rows.
    {"LzwDecodesBeyondRows", LzwStreamEnd, NineBitCodes({256, 65, 66, 258, 257}), 2, 6, 4},
    {"LzwWithoutEndCode", LzwStreamEnd, NineBitCodes({256, 65, 66}), 2, 4, 2},
    {"LzwRunsOut", LzwStreamEnd, NineBitCodes({256, 65}), 2, std::nullopt, 0},
    {"LzwOldStyle", LzwStreamEnd, Bytes{0x00, 0x01, 0x41, 0x80}, 2, std::nullopt, 0},
    {"LzwCodeNotInTable", LzwStreamEnd, NineBitCodes({256, 65, 300}), 4, std::nullopt, 0},
    // A copy of two bytes, a run of three, then bytes no row needs.
    {"PackBitsFillsRows", PackBitsStreamEnd, Bytes{0x01, 'a', 'b', 0xFE, 'c'}, 5, 5, 5},
    {"PackBitsBytesAfter", PackBitsStreamEnd, Bytes{0x01, 'a', 'b', 0xFE, 'c', 0x00, 'd'}, 5, 5, 5},
    {"PackBitsNoOperation", PackBitsStreamEnd, Bytes{0x80, 0xFE, 'c'}, 3, 3, 3},
    {"PackBitsRunPastRows", PackBitsStreamEnd, Bytes{0xFC, 'c'}, 2, 2, 5},
    {"PackBitsRunsOut", PackBitsStreamEnd, Bytes{0x03, 'a', 'b'}, 4, std::nullopt, 0},
    {"JpegEndOfImage", Jpeg, kJpeg, 9, 15, 9},
    {"JpegBytesAfterEnd", Jpeg, With(kJpeg, {0x00, 0x00}), 9, 15, 9},
    {"JpegNoEnd", Jpeg, Bytes(kJpeg.begin(), kJpeg.end() - 2), 9, std::nullopt, 0},
    {"JpegNotJpeg", Jpeg, Bytes{0x00, 0xD8, 0xFF, 0xD9}, 9, std::nullopt, 0},
    {"DeflateEnd", DeflateStreamEnd, Deflated(4096, 0), 4096, Deflated(4096, 0).size(), 4096},
    {"DeflateBytesAfterEnd", DeflateStreamEnd, Deflated(4096, 5), 4096, Deflated(4096, 0).size(), 4096},
    {"DeflateDecodesBeyondRows", DeflateStreamEnd, Deflated(4096, 0), 1024, Deflated(4096, 0).size(), 4096},
};

INSTANTIATE_TEST_SUITE_P(EachCompression, StreamEnds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

TEST(DeflateBomb, IsMeasuredOnlyToItsBoundBeyondTheRows)
{
    const Bytes bomb = Deflated(std::size_t{8} << 20, 0);
    const std::optional<StreamEnd> end = DeflateStreamEnd(bomb, 4096);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->cut);
    EXPECT_LE(end->decoded, 4096 + kMaxExcess + 64 * 1024);
}

TEST(DeflateRunsOut, TellsACutStreamFromACorruptOne)
{
    Bytes cut = Deflated(4096, 0);
    cut.resize(cut.size() / 2);
    EXPECT_TRUE(DeflateRunsOut(cut, 4096));
    Bytes corrupt = Deflated(4096, 0);
    corrupt[0] = 0x00; // no zlib header
    EXPECT_FALSE(DeflateRunsOut(corrupt, 4096));
    EXPECT_FALSE(DeflateRunsOut(Deflated(4096, 0), 4096));
}

} // namespace
} // namespace tagskop::decode
