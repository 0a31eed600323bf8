#pragma once

#include "analysis/byte_order.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace tagskop::testing {

// Builds small TIFF files byte by byte in either byte order.
class TiffBuilder {
public:
    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::array<std::uint8_t, 4> field{}; // as stored in the file
    };

    // Starts with the header "II" or "MM", 42 and a first offset of 8.
    explicit TiffBuilder(ByteOrder order = ByteOrder::Little);

    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void Append16(std::uint16_t value);
    void Append32(std::uint32_t value);
    void AppendBytes(std::span<const std::uint8_t> raw);
    void AppendBytes(std::initializer_list<std::uint8_t> raw);
    void Put16(std::size_t at, std::uint16_t value);
    void Put32(std::size_t at, std::uint32_t value);
    void SetFirstOffset(std::uint32_t offset) { Put32(4, offset); }

    // Appends a directory at the end and returns the position of its
    // next-directory offset.
    std::size_t AppendDirectory(std::span<const Entry> entries, std::uint32_t next = 0);
    std::size_t AppendDirectory(std::initializer_list<Entry> entries, std::uint32_t next = 0);

    // Value fields in the file's byte order.
    std::array<std::uint8_t, 4> FieldShort(std::uint16_t value) const;
    std::array<std::uint8_t, 4> FieldShorts(std::uint16_t first, std::uint16_t second) const;
    std::array<std::uint8_t, 4> FieldLong(std::uint32_t value) const;

    // Entries whose value field holds a single SHORT or LONG, or an offset.
    Entry Short(std::uint16_t tag, std::uint16_t value) const;
    Entry Long(std::uint16_t tag, std::uint32_t value) const;
    Entry AtOffset(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t offset) const;

private:
    ByteOrder order_;
    std::vector<std::uint8_t> bytes_;
};

// A little-endian file of `directories` chained directories, each holding
// `entries` entries of an unrecognised tag.
std::vector<std::uint8_t> SmallTiff(int directories = 1, int entries = 3);

} // namespace tagskop::testing
