#pragma once

#include "tests/support/structure_builder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tagskop::testing {

// A 2 × 2 grey image of one strip with the GeoTIFF tags of a geographic
// system as GDAL writes them: a directory of version 1, key revision 1.0,
// whose keys take their values from the key itself, GeoDoubleParams and
// GeoAsciiParams, and a tiepoint and pixel scale. A case changes the members, then Build.
struct GeoFile {
    std::vector<std::uint64_t> directory{1,    1,     0, 5,    //
                                         1024, 0,     1, 2,    // ModelTypeGeographic
                                         1025, 0,     1, 1,    // RasterPixelIsArea
                                         2048, 0,     1, 4326, //
                                         2049, 34737, 7, 0,    // "WGS 84"
                                         2057, 34736, 1, 1};   // the second double
    std::optional<std::uint64_t> directoryCount;               // the tag's count; the SHORTs' where absent
    std::optional<std::vector<double>> doubles = std::vector<double>{298.257223563, 6378137.0};
    std::optional<std::string> ascii = std::string("WGS 84|");
    std::optional<std::uint64_t> tiepointCount = 6;
    std::optional<std::uint64_t> pixelScaleCount = 3;
    std::optional<std::uint64_t> transformationCount;

    // Where the directory's first SHORT lies once built, where it has a value area.
    std::size_t directoryAt = 0;

    std::vector<std::uint8_t> Build(ByteOrder order, bool big)
    {
        StructureBuilder b(order, big);
        order_ = order;
        using Entry = StructureBuilder::Entry;
        const std::size_t strip = b.AppendValues({1, 2, 3, 4}, 1);
        std::vector<Entry> entries = {b.Inline(256, 3, {2}, 2), b.Inline(257, 3, {2}, 2), b.Inline(258, 3, {8}, 2),
                                      b.Inline(259, 3, {1}, 2), b.Inline(262, 3, {1}, 2), b.Inline(273, 4, {strip}, 4),
                                      b.Inline(277, 3, {1}, 2), b.Inline(278, 3, {2}, 2), b.Inline(279, 4, {4}, 4)};
        auto doublesOf = [&](std::uint16_t tag, std::uint64_t count) {
            std::vector<std::uint64_t> bits(count);
            for (std::uint64_t i = 0; i < count; ++i)
                bits[i] = std::bit_cast<std::uint64_t>(static_cast<double>(i + 1));
            entries.push_back(Place(b, tag, 12, bits, 8));
        };
        if (pixelScaleCount)
            doublesOf(33550, *pixelScaleCount);
        if (tiepointCount)
            doublesOf(33922, *tiepointCount);
        if (transformationCount)
            doublesOf(34264, *transformationCount);
        entries.push_back(Place(b, 34735, 3, directory, 2));
        entries.back().count = directoryCount.value_or(directory.size());
        directoryAt = placedAt_;
        if (doubles) {
            std::vector<std::uint64_t> bits;
            for (const double value : *doubles)
                bits.push_back(std::bit_cast<std::uint64_t>(value));
            entries.push_back(Place(b, 34736, 12, bits, 8));
        }
        if (ascii) {
            std::vector<std::uint64_t> chars(ascii->begin(), ascii->end());
            chars.push_back(0);
            entries.push_back(Place(b, 34737, 2, chars, 1));
        }
        if (b.Size() % 2 != 0)
            b.AppendBytes(std::vector<std::uint8_t>{0});
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.tag < y.tag; });
        b.SetFirstOffset(b.Size());
        b.AppendIfd(entries);
        return b.Bytes();
    }

private:
    // An entry of these values: in its value field where they fit (where
    // placedAt_ says they lie then), else in a value area appended now.
    StructureBuilder::Entry Place(StructureBuilder& b, std::uint16_t tag, std::uint16_t type,
                                  const std::vector<std::uint64_t>& values, std::size_t size)
    {
        if (values.size() * size > b.OffsetSize()) {
            placedAt_ = Append(b, values, size);
            return b.AtOffset(tag, type, values.size(), placedAt_);
        }
        StructureBuilder::Entry entry{tag, type, values.size(), {}};
        for (std::size_t i = 0; i < values.size(); ++i)
            for (std::size_t byte = 0; byte < size; ++byte) {
                const std::size_t shift = 8 * (order_ == ByteOrder::Big ? size - 1 - byte : byte);
                entry.field[i * size + byte] = static_cast<std::uint8_t>(values[i] >> shift);
            }
        placedAt_ = 0;
        return entry;
    }

    std::size_t placedAt_ = 0;
    ByteOrder order_ = ByteOrder::Little;

    // Appends values of size bytes each, on a word boundary, and returns where they begin.
    static std::size_t Append(StructureBuilder& b, const std::vector<std::uint64_t>& values, std::size_t size)
    {
        if (b.Size() % 2 != 0)
            b.AppendBytes(std::vector<std::uint8_t>{0});
        const std::size_t at = b.Size();
        for (const std::uint64_t value : values)
            b.AppendNumber(value, size);
        return at;
    }
};

} // namespace tagskop::testing
