#pragma once

#include "anatomy/structure.h"
#include "anatomy/type_names.h"
#include "anatomy/value_cursor.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace tagskop::anatomy {

// A RATIONAL or SRATIONAL as stored: a zero denominator is a value too.
template <typename Integer> struct Ratio {
    Integer numerator;
    Integer denominator;
    bool operator==(const Ratio&) const = default;
};

// The values of one entry, typed by the entry's type:
// BYTE, SHORT, LONG, UNDEFINED, IFD, LONG8, IFD8: unsigned;
// SBYTE, SSHORT, SLONG, SLONG8: signed; RATIONAL, SRATIONAL: ratios;
// FLOAT and DOUBLE: doubles (a FLOAT converts exactly); ASCII: its bytes,
// NULs included; a type without a known size: nothing (std::monostate).
using ValueList =
    std::variant<std::monostate, std::vector<std::uint64_t>, std::vector<std::int64_t>,
                 std::vector<Ratio<std::uint32_t>>, std::vector<Ratio<std::int32_t>>, std::vector<double>, std::string>;

struct EntryValues {
    ValueList values;
    // Every declared value was read: false beyond the cap, where the value
    // area runs past the end of the file or the budget, or for a type without
    // a known size.
    bool complete = false;
};

// The first values of entry, at most cap of them, read in bounded blocks
// from its value field or value area; those of a value area are charged to
// the file's budget and stop where it is spent.
EntryValues ReadValues(ByteSource& file, const StructureHeader& header, const Entry& entry, std::uint64_t fileSize,
                       std::uint64_t cap, ReadBudget& budget);
// The same into values, whose storage is reused: a walk that reads entry
// after entry into one EntryValues allocates only where an entry holds more
// values than any before it.
void ReadValues(ByteSource& file, const StructureHeader& header, const Entry& entry, std::uint64_t fileSize,
                std::uint64_t cap, ReadBudget& budget, EntryValues& values);

// Visits the values of a BYTE, SHORT, LONG, LONG8, IFD or IFD8 entry in
// order, at most limit of them, reading the value area in blocks and never
// past the file's bytes or the budget, whatever the declared count. Returns
// false when not every declared value was visited (limit, the end of the
// file, the budget, another type).
bool ForEachUnsigned(ByteSource& file, const StructureHeader& header, const Entry& entry, std::uint64_t fileSize,
                     ReadBudget& budget, const std::function<void(std::uint64_t index, std::uint64_t value)>& visit,
                     std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

// How many of the entry's declared values lie whole inside the file, in its
// value field or its value area; 0 for a type without a known size.
std::uint64_t ValuesInFile(const Entry& entry, std::uint64_t fileSize);

// Where the value of that index is stored in the file: inside the entry's
// value field, or in its value area. For an entry of a type with a known size.
std::uint64_t ValuePosition(const StructureHeader& header, const Entry& entry, std::uint64_t index);

} // namespace tagskop::anatomy
