#include "anatomy/geo_keys.h"

#include "analysis/field_types.h"
#include "anatomy/saturating.h"
#include "anatomy/type_names.h"

#include <algorithm>

namespace tagskop::anatomy {
namespace {

std::optional<Entry> FirstOf(const Ifd& ifd, std::uint16_t tag, std::uint16_t type)
{
    for (const Entry& entry : ifd.entries)
        if (entry.tag == tag)
            return entry.type == type ? std::optional(entry) : std::nullopt;
    return std::nullopt;
}

// The entry that holds count values of params from its index-th on, for a
// slice that lies within params.
Entry SliceOf(const Entry& params, std::uint64_t index, std::uint64_t count)
{
    const std::uint64_t size = TypeSize(params.type).value_or(1);
    Entry slice = params;
    slice.count = count;
    slice.byteSize = count * size;
    if (params.inField) {
        slice.field = {};
        std::copy(params.field.begin() + static_cast<std::ptrdiff_t>(index * size), params.field.end(),
                  slice.field.begin());
    } else {
        slice.valueOffset = SaturatingAdd(params.valueOffset, index * size);
    }
    return slice;
}

} // namespace

std::optional<GeoKeyDirectory> ReadGeoKeys(ByteSource& file, const StructureHeader& header, const Ifd& ifd,
                                           std::uint64_t fileSize, ReadBudget& budget)
{
    if (ifd.kind != IfdKind::Image)
        return std::nullopt;
    const std::optional<Entry> entry = FirstOf(ifd, tag::kGeoKeyDirectory, kShort);
    if (!entry)
        return std::nullopt;
    GeoKeyDirectory directory;
    directory.position = ValuePosition(header, *entry, 0);
    directory.count = entry->count;
    directory.doubleParams = FirstOf(ifd, tag::kGeoDoubleParams, kDouble);
    directory.asciiParams = FirstOf(ifd, tag::kGeoAsciiParams, kAscii);
    std::array<std::uint16_t, 4> held{};
    ForEachUnsigned(
        file, header, *entry, fileSize, budget,
        [&](std::uint64_t index, std::uint64_t value) {
            directory.shorts = index + 1;
            held[index % 4] = static_cast<std::uint16_t>(value);
            if (index % 4 != 3)
                return;
            if (index == 3) {
                directory.version = held[0];
                directory.revision = held[1];
                directory.minorRevision = held[2];
                directory.declaredKeys = held[3];
            } else if (directory.keys.size() < directory.declaredKeys) {
                directory.keys.push_back(
                    {held[0], held[1], held[2], held[3], ValuePosition(header, *entry, index - 3)});
            }
        },
        std::min<std::uint64_t>(kMaxGeoKeyShorts, entry->count));
    return directory;
}

std::uint64_t GeoKeyPlaceCount(const GeoKeyDirectory& directory, const GeoKey& key)
{
    switch (key.location) {
    case 0:
        return 1;
    case tag::kGeoDoubleParams:
        return directory.doubleParams ? directory.doubleParams->count : 0;
    case tag::kGeoAsciiParams:
        return directory.asciiParams ? directory.asciiParams->count : 0;
    default:
        return 0;
    }
}

bool GeoKeyValueInPlace(const GeoKeyDirectory& directory, const GeoKey& key)
{
    switch (key.location) {
    case 0:
        return key.count == 1;
    case tag::kGeoDoubleParams:
    case tag::kGeoAsciiParams:
        return std::uint64_t{key.valueOffset} + key.count <= GeoKeyPlaceCount(directory, key);
    default:
        return false;
    }
}

GeoKeyValue ReadGeoKeyValue(ByteSource& file, const StructureHeader& header, std::uint64_t fileSize,
                            const GeoKeyDirectory& directory, const GeoKey& key, std::uint64_t cap,
                            std::uint64_t textCap, ReadBudget& budget)
{
    GeoKeyValue value;
    if (!GeoKeyValueInPlace(directory, key))
        return value;
    if (key.location == 0) {
        value.values = std::vector<std::uint64_t>{key.valueOffset};
        value.complete = true;
        value.inFile = 1;
        return value;
    }
    const bool text = key.location == tag::kGeoAsciiParams;
    const Entry slice = SliceOf(text ? *directory.asciiParams : *directory.doubleParams, key.valueOffset, key.count);
    EntryValues read = ReadValues(file, header, slice, fileSize, text ? textCap : cap, budget);
    value.inFile = ValuesInFile(slice, fileSize);
    value.complete = read.complete;
    // The '|' that ends each text of GeoAsciiParams belongs to no text.
    if (auto* chars = std::get_if<std::string>(&read.values);
        chars && read.complete && !chars->empty() && chars->back() == '|')
        chars->pop_back();
    value.values = std::move(read.values);
    return value;
}

} // namespace tagskop::anatomy
