#include "decode/stored_checksum.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

namespace tagskop::decode {
namespace {

struct LayoutCase {
    const char* name;
    SampleLayout layout;
};

// The stored bytes' rows accumulated as a reader undoes horizontal
// differencing: the decoded block whose checksum is the stored bytes'.
template <typename Sample>
std::vector<std::uint8_t> Accumulated(std::vector<std::uint8_t> bytes, const SampleLayout& layout)
{
    const std::size_t rowBytes = layout.rowSamples * sizeof(Sample);
    for (std::size_t row = 0; row < bytes.size(); row += rowBytes)
        for (std::size_t i = 0; i < layout.rowSamples; ++i) {
            Sample value;
            std::memcpy(&value, &bytes[row + i * sizeof(Sample)], sizeof(Sample));
            if constexpr (sizeof(Sample) > 1)
                if (layout.swapped) {
                    Sample turned = 0;
                    for (std::size_t k = 0; k < sizeof(Sample); ++k)
                        turned = static_cast<Sample>(turned << 8 | (value >> (8 * k) & 0xFF));
                    value = turned;
                }
            if (i >= layout.stride) {
                Sample before;
                std::memcpy(&before, &bytes[row + (i - layout.stride) * sizeof(Sample)], sizeof(Sample));
                value = static_cast<Sample>(value + before);
            }
            std::memcpy(&bytes[row + i * sizeof(Sample)], &value, sizeof(Sample));
        }
    return bytes;
}

std::vector<std::uint8_t> Decoded(const std::vector<std::uint8_t>& stored, const SampleLayout& layout)
{
    if (layout.predictor == 1)
        return stored;
    switch (layout.bytesPerSample) {
    case 1:
        return Accumulated<std::uint8_t>(stored, layout);
    case 2:
        return Accumulated<std::uint16_t>(stored, layout);
    case 4:
        return Accumulated<std::uint32_t>(stored, layout);
    default:
        return Accumulated<std::uint64_t>(stored, layout);
    }
}

class StoredChecksum : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StoredChecksum, IsTheChecksumOfTheBytesBeforeThePredictorWasUndone)
{
    const SampleLayout& layout = GetParam().layout;
    const std::size_t rows = 5;
    std::vector<std::uint8_t> stored(rows * layout.rowSamples * layout.bytesPerSample);
    std::uint32_t noise = 7;
    for (std::uint8_t& byte : stored) {
        noise = noise * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(noise >> 24);
    }
    const std::optional<std::uint32_t> adler = StoredAdler32(Decoded(stored, layout), layout);
    ASSERT_TRUE(adler);
    EXPECT_EQ(*adler, adler32(adler32(0, nullptr, 0), stored.data(), static_cast<uInt>(stored.size())));
}

const LayoutCase kLayouts[] = {
    {"NoPredictor", {1, 1, 30, 3, false}},
    {"Bytes", {2, 1, 30, 1, false}},
    {"BytesOfThreeSamples", {2, 1, 30, 3, false}},
    {"ShortsOfTwoSamples", {2, 2, 30, 2, false}},
    {"ShortsSwapped", {2, 2, 30, 2, true}},
    {"LongsSwapped", {2, 4, 12, 1, true}},
    {"Long8s", {2, 8, 12, 3, false}},
};

INSTANTIATE_TEST_SUITE_P(EachLayout, StoredChecksum, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(StoredChecksum, IsNotRemadeWhereTheLayoutDoesNotAllowIt)
{
    const std::vector<std::uint8_t> decoded(64);
    EXPECT_FALSE(StoredAdler32(decoded, {3, 4, 16, 1, false})); // floating point
    EXPECT_FALSE(StoredAdler32(decoded, {2, 1, 10, 1, false})); // rows that do not divide the block
    EXPECT_FALSE(StoredAdler32(decoded, {2, 0, 16, 1, false})); // samples of bits that are no whole bytes
}

} // namespace
} // namespace tagskop::decode
