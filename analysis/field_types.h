#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace tagskop {

// The bytes of one value of each TIFF field type as the file stores it: the
// types of TIFF 6.0 (1 to 12), IFD (13) and BigTIFF's LONG8, SLONG8 and IFD8
// (16 to 18). 0 for a type without a known size (0, 14, 15, above 18).
constexpr std::size_t StoredValueSize(std::uint16_t type)
{
    constexpr std::array<std::uint8_t, 19> kSizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    return type < kSizes.size() ? kSizes[type] : 0;
}

// The TIFF field types, those of TIFF 6.0, IFD and BigTIFF's three.
enum FieldType : std::uint16_t {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kSByte = 6,
    kUndefined = 7,
    kSShort = 8,
    kSLong = 9,
    kSRational = 10,
    kFloat = 11,
    kDouble = 12,
    kIfd = 13,
    kLong8 = 16,
    kSLong8 = 17,
    kIfd8 = 18,
};

// How the conversion of a big-endian directory treats the value field of a
// type, for an entry whose count is 1 or less (above 1, every field is
// reversed as one 32-bit number).
enum class BigEndianField {
    AsRead,               // kept as read
    SingleShortExchanged, // count 1: the first two bytes exchanged, the last two as read
    Reversed,             // reversed as one 32-bit number, whatever the count
};

// What the conversion did to one entry's value field.
enum class FieldChange { None, FirstTwoExchanged, Reversed };

// The size and byte-order rules of one field type's value field.
struct FieldTypeRule {
    std::uint16_t type;
    // Bytes of one value as the table's value routines read it, from the
    // field or a value area; 0 for a type of which they read no list of
    // values (the stored size of every type is StoredValueSize's).
    std::size_t valueSize;
    BigEndianField bigEndianField;
};

inline constexpr std::array<FieldTypeRule, 8> kFieldTypeRules{{
    {kByte, 0, BigEndianField::AsRead},
    {kAscii, 1, BigEndianField::AsRead},
    {kShort, 2, BigEndianField::SingleShortExchanged},
    {kLong, 4, BigEndianField::Reversed},
    {kRational, 8, BigEndianField::Reversed},
    {kSShort, 0, BigEndianField::SingleShortExchanged},
    {kSLong, 0, BigEndianField::Reversed},
    {kFloat, 0, BigEndianField::Reversed},
}};

// The row of type; a type without one reads no values and keeps its field.
constexpr FieldTypeRule FieldTypeRuleOf(std::uint16_t type)
{
    for (const FieldTypeRule& rule : kFieldTypeRules)
        if (rule.type == type)
            return rule;
    return {type, 0, BigEndianField::AsRead};
}

// What converting a big-endian directory does to the value field of an entry
// with this type and count (count as converted, taken as signed).
constexpr FieldChange BigEndianFieldChange(std::uint16_t type, std::int32_t count)
{
    const BigEndianField field = FieldTypeRuleOf(type).bigEndianField;
    if (count > 1 || field == BigEndianField::Reversed)
        return FieldChange::Reversed;
    if (count == 1 && field == BigEndianField::SingleShortExchanged)
        return FieldChange::FirstTwoExchanged;
    return FieldChange::None;
}

// Applies change to a value field. Each change is its own inverse, so the
// same call also brings a converted field back to the order of the file.
inline void ApplyFieldChange(FieldChange change, std::span<std::uint8_t, 4> field)
{
    switch (change) {
    case FieldChange::Reversed:
        std::swap(field[0], field[3]);
        std::swap(field[1], field[2]);
        return;
    case FieldChange::FirstTwoExchanged:
        std::swap(field[0], field[1]);
        return;
    case FieldChange::None:
        return;
    }
}

// Whether the entry's values stand in the value field itself, as TIFF writers
// store values whose bytes fit in its four: texts of up to 4 bytes, SHORT
// pairs, single SHORT and LONG values. A count that reads as negative is huge.
constexpr bool ValuesFitInField(std::uint16_t type, std::int32_t count)
{
    const std::size_t size = FieldTypeRuleOf(type).valueSize;
    return size > 0 && count >= 1 && static_cast<std::size_t>(count) * size <= 4;
}

} // namespace tagskop
