#pragma once

#include "analysis/byte_source.h"
#include "anatomy/entry_values.h"
#include "anatomy/structure.h"
#include "anatomy/tag_numbers.h"
#include "anatomy/value_cursor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tagskop::anatomy {

// One key of a GeoKeyDirectory as stored: four SHORTs.
struct GeoKey {
    std::uint16_t id;
    // 0: the value is valueOffset itself; else the tag that holds the
    // values, GeoDoubleParams or GeoAsciiParams.
    std::uint16_t location;
    std::uint16_t count;
    std::uint16_t valueOffset; // the value, or the index of the first in its tag
    std::uint64_t position;    // of the key's first SHORT in the file
};

// The SHORTs of the directory's header and keys, at most this many: a header
// and 65,535 keys.
inline constexpr std::uint64_t kMaxGeoKeyShorts = 4 + 4 * std::uint64_t{0xFFFF};

// The GeoKeyDirectory of one IFD, and the params tags beside it.
struct GeoKeyDirectory {
    std::uint64_t position; // of its first SHORT
    std::uint64_t count;    // SHORTs the tag declares
    // SHORTs read: count, or fewer where the file, the budget or
    // kMaxGeoKeyShorts ends them. Below 4 the header is not whole, and its
    // fields are 0.
    std::uint64_t shorts = 0;
    std::uint16_t version = 0;
    std::uint16_t revision = 0;
    std::uint16_t minorRevision = 0;
    std::uint16_t declaredKeys = 0; // NumberOfKeys
    // The keys that lie whole in the SHORTs read, at most declaredKeys.
    std::vector<GeoKey> keys;
    // GeoDoubleParams of type DOUBLE and GeoAsciiParams of type ASCII, where
    // the IFD holds them.
    std::optional<Entry> doubleParams;
    std::optional<Entry> asciiParams;
};

// The GeoKeyDirectory of an image IFD: its first GeoKeyDirectoryTag of type
// SHORT, read through the budget; nullopt where there is none. Memory grows
// with the SHORTs the file holds, never with what the directory declares.
std::optional<GeoKeyDirectory> ReadGeoKeys(ByteSource& file, const StructureHeader& header, const Ifd& ifd,
                                           std::uint64_t fileSize, ReadBudget& budget);

// How many values the tag at a key's location holds: 1 for location 0, the
// params' declared count, or 0 where the IFD has no such tag (or the
// location names none).
std::uint64_t GeoKeyPlaceCount(const GeoKeyDirectory& directory, const GeoKey& key);

// Whether a key's values lie where it says: location 0 with a count of 1, or
// within the params tag it names.
bool GeoKeyValueInPlace(const GeoKeyDirectory& directory, const GeoKey& key);

// A key's value, for a key whose value lies in place: its SHORT, its
// doubles, or its text (without the '|' that ends it), at most cap values
// (textCap bytes of a text), read through the budget. Of a key out of place:
// no values (std::monostate).
struct GeoKeyValue {
    ValueList values;
    bool complete = false;    // every value was read
    std::uint64_t inFile = 0; // of the key's values, those lying in the file
};
GeoKeyValue ReadGeoKeyValue(ByteSource& file, const StructureHeader& header, std::uint64_t fileSize,
                            const GeoKeyDirectory& directory, const GeoKey& key, std::uint64_t cap,
                            std::uint64_t textCap, ReadBudget& budget);

} // namespace tagskop::anatomy
