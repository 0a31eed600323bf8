/*
 * Builds a TIFF file in one growing byte vector. The constructor writes the 8-byte header. The
 * Append calls extend the vector, while Put16 and Put32 overwrite bytes already written and throw
 * std::out_of_range past the end. Every multi-byte value goes through FieldLong or FieldShorts, so
 * the byte order is applied in one place. AppendDirectory returns where its next-directory word
 * lies, so a directory added later can be linked by patching that word, as SmallTiff does.
 */
#include "tests/support/tiff_builder.h"

namespace tagskop::testing {

// The header is written in place: g++ 12 at -O3 warns falsely about
// inserting into the still empty vector.
TiffBuilder::TiffBuilder(ByteOrder order) : order_(order), bytes_(8)
{
    // "MM" marks big-endian and "II" little-endian.
    const std::uint8_t mark = order_ == ByteOrder::Big ? 'M' : 'I';
    bytes_[0] = mark;
    bytes_[1] = mark;
    Put16(2, 42);
    // The first directory starts at offset 8, directly after this header.
    Put32(4, 8);
}

void TiffBuilder::Append16(std::uint16_t value)
{
    // The vector grows first because Put16 writes only through at().
    bytes_.resize(bytes_.size() + 2);
    Put16(bytes_.size() - 2, value);
}

void TiffBuilder::Append32(std::uint32_t value)
{
    bytes_.resize(bytes_.size() + 4);
    Put32(bytes_.size() - 4, value);
}

void TiffBuilder::AppendBytes(std::span<const std::uint8_t> raw)
{
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
}

void TiffBuilder::AppendBytes(std::initializer_list<std::uint8_t> raw)
{
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
}

void TiffBuilder::Put16(std::size_t at, std::uint16_t value)
{
    const auto high = static_cast<std::uint8_t>(value >> 8);
    const auto low = static_cast<std::uint8_t>(value);
    // For example, 42 (0x002A) becomes 2A 00 in little-endian order and 00 2A in big-endian order.
    bytes_.at(at) = order_ == ByteOrder::Big ? high : low;
    bytes_.at(at + 1) = order_ == ByteOrder::Big ? low : high;
}

void TiffBuilder::Put32(std::size_t at, std::uint32_t value)
{
    const auto field = FieldLong(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes_.at(at + i) = field[i];
}

std::size_t TiffBuilder::AppendDirectory(std::span<const Entry> entries, std::uint32_t next)
{
    // The count is cut to 16 bits, so more than 65535 entries would wrap.
    Append16(static_cast<std::uint16_t>(entries.size()));
    for (const Entry& entry : entries) {
        Append16(entry.tag);
        Append16(entry.type);
        Append32(entry.count);
        AppendBytes(entry.field);
    }
    Append32(next);
    // This is the offset of the `next` word just appended. For example, 3 entries starting at 8
    // take 2 + 36 + 4 bytes and end at 50, so the call returns 46.
    return bytes_.size() - 4;
}

std::size_t TiffBuilder::AppendDirectory(std::initializer_list<Entry> entries, std::uint32_t next)
{
    return AppendDirectory(std::span<const Entry>(entries.begin(), entries.size()), next);
}

std::array<std::uint8_t, 4> TiffBuilder::FieldShort(std::uint16_t value) const
{
    // The value fills the first two bytes of the field and the last two stay zero.
    return FieldShorts(value, 0);
}

std::array<std::uint8_t, 4> TiffBuilder::FieldShorts(std::uint16_t first, std::uint16_t second) const
{
    const auto a = static_cast<std::uint8_t>(first >> 8), b = static_cast<std::uint8_t>(first);
    const auto c = static_cast<std::uint8_t>(second >> 8), d = static_cast<std::uint8_t>(second);
    if (order_ == ByteOrder::Big)
        return {a, b, c, d};
    // In little-endian order each short's bytes are swapped, but the two shorts keep their places.
    return {b, a, d, c};
}

std::array<std::uint8_t, 4> TiffBuilder::FieldLong(std::uint32_t value) const
{
    const std::array<std::uint8_t, 4> big = {static_cast<std::uint8_t>(value >> 24),
                                             static_cast<std::uint8_t>(value >> 16),
                                             static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    if (order_ == ByteOrder::Big)
        return big;
    return {big[3], big[2], big[1], big[0]};
}

TiffBuilder::Entry TiffBuilder::Short(std::uint16_t tag, std::uint16_t value) const
{
    // Type 3 is SHORT in TIFF and type 4 is LONG.
    return {tag, 3, 1, FieldShort(value)};
}

TiffBuilder::Entry TiffBuilder::Long(std::uint16_t tag, std::uint32_t value) const
{
    return {tag, 4, 1, FieldLong(value)};
}

TiffBuilder::Entry TiffBuilder::AtOffset(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                                         std::uint32_t offset) const
{
    return {tag, type, count, FieldLong(offset)};
}

std::vector<std::uint8_t> SmallTiff(int directories, int entries)
{
    TiffBuilder tiff;
    std::vector<TiffBuilder::Entry> list;
    for (int i = 0; i < entries; ++i)
        list.push_back(tiff.Short(static_cast<std::uint16_t>(0xC000 + i), 1));
    std::size_t nextAt = 0;
    for (int d = 0; d < directories; ++d) {
        // Points the previous directory's next word at the end of the file, where this directory
        // is about to start. For SmallTiff(2, 3) the word at 46 becomes 50.
        if (d > 0)
            tiff.Put32(nextAt, static_cast<std::uint32_t>(tiff.Size()));
        // The last directory keeps next 0, which ends the chain. With directories 0 only the
        // header is returned.
        nextAt = tiff.AppendDirectory(list);
    }
    return tiff.Bytes();
}

} // namespace tagskop::testing
