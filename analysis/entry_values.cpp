#include "analysis/directory_walk.h"

#include "analysis/byte_order.h"
#include "analysis/cp1252.h"
#include "analysis/field_types.h"
#include "analysis/number_text.h"
#include "analysis/quotient_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace tagskop {
namespace {

// No call looks at more than this many bytes of a value area.
constexpr std::size_t kValueBufferSize = 100;

// The bytes an entry's values come from, in the file's byte order: its own
// value field or the start of its value area. Bytes past `delivered` are zero.
struct ValueBytes {
    std::array<std::uint8_t, kValueBufferSize> bytes{};
    std::size_t delivered = 0;
};

std::size_t ValueSize(std::uint16_t type)
{
    return FieldTypeRuleOf(type).valueSize;
}

// The four bytes of the value field as the file holds them, undoing what the
// conversion of a big-endian directory did to them.
std::array<std::uint8_t, 4> StoredField(const TTiffEntry& entry, ByteOrder order)
{
    std::array<std::uint8_t, 4> field = entry.value;
    if (order == ByteOrder::Big)
        ApplyFieldChange(BigEndianFieldChange(entry.type, entry.count), field);
    return field;
}

// The values held in the value field, in the file's byte order.
ValueBytes FieldInFileOrder(const TTiffEntry& entry, ByteOrder order)
{
    ValueBytes values;
    const std::array<std::uint8_t, 4> field = StoredField(entry, order);
    std::copy(field.begin(), field.end(), values.bytes.begin());
    values.delivered = std::min<std::size_t>(static_cast<std::uint32_t>(entry.count) * ValueSize(entry.type), 4);
    return values;
}

// Where the value area lies: the field as stored, read in the file's order.
std::uint64_t AreaOffset(const TTiffEntry& entry, ByteOrder order)
{
    return Load32(StoredField(entry, order), 0, order);
}

// One read of the value area: count values, at most the buffer's 100 bytes.
// The count is taken unsigned, so a huge one reads the first values.
ValueBytes ReadValueArea(ByteSource& file, const TTiffEntry& entry, ByteOrder order)
{
    ValueBytes values;
    const std::uint64_t wanted = std::uint64_t{static_cast<std::uint32_t>(entry.count)} * ValueSize(entry.type);
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, kValueBufferSize));
    if (length > 0)
        values.delivered =
            std::min(file.ReadAt(AreaOffset(entry, order), std::span(values.bytes).first(length)), length);
    return values;
}

ValueBytes EntryValueBytes(ByteSource& file, const TTiffEntry& entry, ByteOrder order)
{
    return ValuesFitInField(entry.type, entry.count) ? FieldInFileOrder(entry, order)
                                                     : ReadValueArea(file, entry, order);
}

// The one value of an entry of count 1 whose type is BYTE, SHORT or LONG,
// taken from the value field as the directory holds it; none for another.
std::optional<std::uint32_t> SingleFieldValue(const TTiffEntry& entry)
{
    if (entry.count != 1)
        return std::nullopt;
    switch (entry.type) {
    case kByte:
        return entry.value[0];
    case kShort:
        return entry.ValueShort();
    case kLong:
        return entry.ValueLong();
    default:
        return std::nullopt;
    }
}

// The text is made in a buffer that holds the longest one, then copied once.
std::string AsciiText(const ValueBytes& values)
{
    std::array<char, kValueBufferSize * kMaxCp1252Utf8> utf8;
    char* end = utf8.data();
    for (std::size_t i = 0; i < values.delivered && values.bytes[i] != 0; ++i)
        end = PutCp1252(end, values.bytes[i]);
    return std::string(utf8.data(), end);
}

void AppendNumberText(std::string& text, const ValueBytes& values, std::uint16_t type, std::size_t at, ByteOrder order,
                      std::string_view decimalSeparator)
{
    switch (type) {
    case kShort:
        text += DecimalChars(Load16(values.bytes, at, order)).View();
        return;
    case kLong:
        text += DecimalChars(Load32(values.bytes, at, order)).View();
        return;
    default:
        text += QuotientText(Load32(values.bytes, at, order), Load32(values.bytes, at + 4, order), decimalSeparator);
    }
}

} // namespace

std::string DirectoryWalk::FormatValue(std::size_t entryIndex, std::int32_t maxShown, char joint)
{
    const TTiffEntry entry = state_.dirBlock.Entry(entryIndex);
    if (const std::optional<std::uint32_t> single = SingleFieldValue(entry))
        return std::string(DecimalChars(*single).View());
    if (entry.type == kShort && entry.count == 2 && maxShown == 2) {
        const ValueBytes pair = FieldInFileOrder(entry, byteOrder_);
        return std::string(DecimalChars(Load16(pair.bytes, 0, byteOrder_))
                               .Character(joint)
                               .Decimal(Load16(pair.bytes, 2, byteOrder_))
                               .View());
    }

    const std::size_t size = ValueSize(entry.type);
    if (size == 0)
        return {};
    const ValueBytes values = EntryValueBytes(file_, entry, byteOrder_);
    if (entry.type == kAscii)
        return AsciiText(values);

    // Values that begin within the bytes delivered, as far as they fit the
    // buffer; a value cut off by the end of the file reads its missing bytes
    // as zeros.
    std::string text;
    const char spacedJoint[] = {' ', joint, ' '};
    for (std::size_t i = 0;
         static_cast<std::int64_t>(i) < maxShown && i * size < values.delivered && (i + 1) * size <= kValueBufferSize;
         ++i) {
        if (i > 0)
            text.append(spacedJoint, sizeof spacedJoint);
        AppendNumberText(text, values, entry.type, i * size, byteOrder_, decimalSeparator_);
    }
    return text;
}

std::int32_t DirectoryWalk::ReadFirstValue(std::size_t entryIndex, std::int32_t element)
{
    const TTiffEntry entry = state_.dirBlock.Entry(entryIndex);
    if (entry.count == 1) {
        const std::optional<std::uint32_t> single = SingleFieldValue(entry);
        return single ? static_cast<std::int32_t>(*single) : -1;
    }
    if ((entry.type != kShort && entry.type != kLong) || element < 1)
        return -1;

    const ValueBytes values = EntryValueBytes(file_, entry, byteOrder_);
    const std::size_t size = ValueSize(entry.type);
    const std::uint64_t at = std::uint64_t{static_cast<std::uint32_t>(element) - 1} * size;
    if (at >= values.delivered)
        return -1;
    const auto start = static_cast<std::size_t>(at);
    if (entry.type == kShort)
        return Load16(values.bytes, start, byteOrder_);
    return static_cast<std::int32_t>(Load32(values.bytes, start, byteOrder_));
}

} // namespace tagskop
