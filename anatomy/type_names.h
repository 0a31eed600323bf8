#pragma once

#include "analysis/field_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tagskop::anatomy {

// How the bytes of one value of a type read.
enum class TypeClass { Unsigned, Signed, Rational, SRational, Float, Double, Ascii, Undefined };

// One field type: its number, its name as TIFF 6.0 and BigTIFF write it, the
// bytes of one value as stored (the table view's StoredValueSize, the one
// home of the sizes), how a value reads and whether a value may be an offset.
struct TypeRow {
    std::uint16_t number;
    std::string_view name;
    std::size_t size;
    TypeClass typeClass;
    bool offset;
};

inline constexpr std::array<TypeRow, 16> kTypeRows{{
    {kByte, "BYTE", StoredValueSize(kByte), TypeClass::Unsigned, false},
    {kAscii, "ASCII", StoredValueSize(kAscii), TypeClass::Ascii, false},
    {kShort, "SHORT", StoredValueSize(kShort), TypeClass::Unsigned, false},
    {kLong, "LONG", StoredValueSize(kLong), TypeClass::Unsigned, true},
    {kRational, "RATIONAL", StoredValueSize(kRational), TypeClass::Rational, false},
    {kSByte, "SBYTE", StoredValueSize(kSByte), TypeClass::Signed, false},
    {kUndefined, "UNDEFINED", StoredValueSize(kUndefined), TypeClass::Undefined, false},
    {kSShort, "SSHORT", StoredValueSize(kSShort), TypeClass::Signed, false},
    {kSLong, "SLONG", StoredValueSize(kSLong), TypeClass::Signed, false},
    {kSRational, "SRATIONAL", StoredValueSize(kSRational), TypeClass::SRational, false},
    {kFloat, "FLOAT", StoredValueSize(kFloat), TypeClass::Float, false},
    {kDouble, "DOUBLE", StoredValueSize(kDouble), TypeClass::Double, false},
    {kIfd, "IFD", StoredValueSize(kIfd), TypeClass::Unsigned, true},
    {kLong8, "LONG8", StoredValueSize(kLong8), TypeClass::Unsigned, true},
    {kSLong8, "SLONG8", StoredValueSize(kSLong8), TypeClass::Signed, false},
    {kIfd8, "IFD8", StoredValueSize(kIfd8), TypeClass::Unsigned, true},
}};

// Each type number's place in kTypeRows, or kNoTypeRow: every entry asks for
// its type's row, so the answer is one load rather than a scan.
inline constexpr std::uint8_t kNoTypeRow = 0xFF;
inline constexpr auto kTypeRowIndex = [] {
    std::array<std::uint8_t, 256> index{};
    index.fill(kNoTypeRow);
    for (std::size_t i = 0; i < kTypeRows.size(); ++i)
        index[kTypeRows[i].number] = static_cast<std::uint8_t>(i);
    return index;
}();

// The row of a type; nullptr for an unknown type (0, 14, 15, above 18).
constexpr const TypeRow* TypeRowOf(std::uint16_t type)
{
    if (type >= kTypeRowIndex.size() || kTypeRowIndex[type] == kNoTypeRow)
        return nullptr;
    return &kTypeRows[kTypeRowIndex[type]];
}

// The name of a field type ("SHORT", "LONG8"); nullopt for an unknown type.
constexpr std::optional<std::string_view> TypeName(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    if (!row)
        return std::nullopt;
    return row->name;
}

// The bytes of one value of a type; nullopt for an unknown type.
constexpr std::optional<std::size_t> TypeSize(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    if (!row)
        return std::nullopt;
    return row->size;
}

// Whether the type's values are unsigned numbers: BYTE, SHORT, LONG, IFD,
// LONG8 and IFD8 (UNDEFINED's bytes are not numbers).
constexpr bool IsUnsignedNumberType(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    return row && row->typeClass == TypeClass::Unsigned;
}

// Whether a value of the type may be an offset: LONG, IFD, LONG8 and IFD8.
constexpr bool IsOffsetType(std::uint16_t type)
{
    const TypeRow* row = TypeRowOf(type);
    return row && row->offset;
}

} // namespace tagskop::anatomy
