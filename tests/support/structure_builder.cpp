#include "tests/support/structure_builder.h"

#include <stdexcept>

namespace tagskop::testing {
namespace {

// value as size bytes in order, written at out.
void StoreNumber(std::uint8_t* out, std::uint64_t value, std::size_t size, ByteOrder order)
{
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t shift = 8 * (order == ByteOrder::Big ? size - 1 - i : i);
        out[i] = static_cast<std::uint8_t>(value >> shift);
    }
}

} // namespace

StructureBuilder::StructureBuilder(ByteOrder order, bool bigTiff) : order_(order), big_(bigTiff)
{
    const std::uint8_t mark = order == ByteOrder::Big ? 'M' : 'I';
    bytes_ = {mark, mark};
    AppendNumber(big_ ? 43 : 42, 2);
    if (big_) {
        AppendNumber(8, 2);
        AppendNumber(0, 2);
    }
    AppendNumber(big_ ? 16 : 8, OffsetSize());
}

void StructureBuilder::AppendNumber(std::uint64_t value, std::size_t size)
{
    bytes_.resize(bytes_.size() + size);
    PutNumber(bytes_.size() - size, value, size);
}

void StructureBuilder::PutNumber(std::size_t at, std::uint64_t value, std::size_t size)
{
    if (at > bytes_.size() || bytes_.size() - at < size)
        throw std::out_of_range("number outside the file being built");
    StoreNumber(bytes_.data() + at, value, size, order_);
}

void StructureBuilder::AppendBytes(std::span<const std::uint8_t> raw)
{
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
}

std::size_t StructureBuilder::AppendValues(std::initializer_list<std::uint64_t> values, std::size_t size)
{
    const std::size_t start = bytes_.size();
    for (const std::uint64_t value : values)
        AppendNumber(value, size);
    return start;
}

std::size_t StructureBuilder::AppendIfd(std::span<const Entry> entries, std::uint64_t next)
{
    AppendNumber(entries.size(), CountSize());
    for (const Entry& entry : entries) {
        AppendNumber(entry.tag, 2);
        AppendNumber(entry.type, 2);
        AppendNumber(entry.count, OffsetSize());
        AppendBytes(std::span<const std::uint8_t>(entry.field.data(), OffsetSize()));
    }
    AppendNumber(next, OffsetSize());
    return bytes_.size() - OffsetSize();
}

std::size_t StructureBuilder::AppendIfd(std::initializer_list<Entry> entries, std::uint64_t next)
{
    return AppendIfd(std::span<const Entry>(entries.begin(), entries.size()), next);
}

std::size_t StructureBuilder::FieldPosition(std::size_t ifd, std::size_t index) const
{
    return ifd + CountSize() + index * EntrySize() + 4 + OffsetSize();
}

StructureBuilder::Entry StructureBuilder::Inline(std::uint16_t tag, std::uint16_t type,
                                                 std::initializer_list<std::uint64_t> values, std::size_t size) const
{
    Entry entry{tag, type, values.size(), {}};
    std::size_t at = 0;
    for (const std::uint64_t value : values) {
        if (at + size > OffsetSize())
            throw std::length_error("values beyond the value field");
        StoreNumber(entry.field.data() + at, value, size, order_);
        at += size;
    }
    return entry;
}

StructureBuilder::Entry StructureBuilder::AtOffset(std::uint16_t tag, std::uint16_t type, std::uint64_t count,
                                                   std::uint64_t offset) const
{
    Entry entry{tag, type, count, {}};
    StoreNumber(entry.field.data(), offset, OffsetSize(), order_);
    return entry;
}

} // namespace tagskop::testing
