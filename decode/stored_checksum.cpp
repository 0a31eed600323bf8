#include "decode/stored_checksum.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tagskop::decode {
namespace {

template <typename Sample> Sample Swapped(Sample value)
{
    if constexpr (sizeof(Sample) == 2)
        return static_cast<Sample>(__builtin_bswap16(value));
    else if constexpr (sizeof(Sample) == 4)
        return __builtin_bswap32(value);
    else
        return __builtin_bswap64(value);
}

// One row differenced again, in the file's byte order, into stored: a loop
// the compiler makes wide.
template <typename Sample>
void Difference(const std::uint8_t* __restrict row, std::uint8_t* __restrict stored, const SampleLayout& layout)
{
    const std::uint64_t count = layout.rowSamples;
    const std::uint64_t stride = std::min<std::uint64_t>(layout.stride, count);
    std::memcpy(stored, row, stride * sizeof(Sample));
    for (std::uint64_t i = stride; i < count; ++i) {
        Sample sample, before;
        std::memcpy(&sample, row + i * sizeof(Sample), sizeof(Sample));
        std::memcpy(&before, row + (i - stride) * sizeof(Sample), sizeof(Sample));
        const auto difference = static_cast<Sample>(sample - before);
        std::memcpy(stored + i * sizeof(Sample), &difference, sizeof(Sample));
    }
    if constexpr (sizeof(Sample) > 1) {
        if (layout.swapped)
            for (std::uint64_t i = 0; i < count; ++i) {
                Sample value;
                std::memcpy(&value, stored + i * sizeof(Sample), sizeof(Sample));
                value = Swapped(value);
                std::memcpy(stored + i * sizeof(Sample), &value, sizeof(Sample));
            }
    }
}

} // namespace

std::optional<std::uint32_t> StoredAdler32(std::span<const std::uint8_t> decoded, const SampleLayout& layout)
{
    std::uint32_t adler = 1;
    if (layout.predictor == 1)
        return libdeflate_adler32(adler, decoded.data(), decoded.size());
    const unsigned size = layout.bytesPerSample;
    if (layout.predictor != 2 || layout.stride == 0 || layout.stride > 8 || layout.rowSamples == 0
        || (size != 1 && size != 2 && size != 4 && size != 8))
        return std::nullopt;
    const std::uint64_t rowBytes = layout.rowSamples * size;
    if (rowBytes > (1u << 30) || decoded.size() % rowBytes != 0)
        return std::nullopt;
    std::vector<std::uint8_t> stored(rowBytes);
    for (std::size_t at = 0; at < decoded.size(); at += rowBytes) {
        const std::uint8_t* row = decoded.data() + at;
        switch (size) {
        case 1:
            Difference<std::uint8_t>(row, stored.data(), layout);
            break;
        case 2:
            Difference<std::uint16_t>(row, stored.data(), layout);
            break;
        case 4:
            Difference<std::uint32_t>(row, stored.data(), layout);
            break;
        default:
            Difference<std::uint64_t>(row, stored.data(), layout);
            break;
        }
        adler = libdeflate_adler32(adler, stored.data(), rowBytes);
    }
    return adler;
}

} // namespace tagskop::decode
