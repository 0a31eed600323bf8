#pragma once

#include "analysis/byte_order.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace tagskop::testing {

// Builds small classic TIFF or BigTIFF files byte by byte in either byte
// order, with 64-bit counts and offsets where the format has them.
class StructureBuilder {
public:
    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint64_t count = 0;
        std::array<std::uint8_t, 8> field{}; // as stored; the first 4 bytes in a classic file
    };

    // The header: "II" or "MM", then 42 and a first offset of 8, or 43, 8, 0
    // and a first offset of 16.
    StructureBuilder(ByteOrder order, bool bigTiff);

    bool BigTiff() const { return big_; }
    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Bytes of an offset, a count and a value field: 4, or 8 in a BigTIFF.
    std::size_t OffsetSize() const { return big_ ? 8 : 4; }
    std::size_t EntrySize() const { return big_ ? 20 : 12; }
    std::size_t CountSize() const { return big_ ? 8 : 2; }

    // Appends a number of size bytes (1, 2, 4 or 8) in the file's order.
    void AppendNumber(std::uint64_t value, std::size_t size);
    void PutNumber(std::size_t at, std::uint64_t value, std::size_t size);
    void AppendBytes(std::span<const std::uint8_t> raw);
    void PutOffset(std::size_t at, std::uint64_t offset) { PutNumber(at, offset, OffsetSize()); }
    void SetFirstOffset(std::uint64_t offset) { PutOffset(big_ ? 8 : 4, offset); }
    void Truncate(std::size_t size) { bytes_.resize(size); }

    // Appends values of size bytes each and returns where they begin.
    std::size_t AppendValues(std::initializer_list<std::uint64_t> values, std::size_t size);

    // Appends an IFD at the end and returns where its next offset is stored.
    std::size_t AppendIfd(std::span<const Entry> entries, std::uint64_t next = 0);
    std::size_t AppendIfd(std::initializer_list<Entry> entries, std::uint64_t next = 0);
    // Where the value field of the index-th entry of the IFD at ifd begins.
    std::size_t FieldPosition(std::size_t ifd, std::size_t index) const;

    // An entry whose value field holds values of size bytes each, packed
    // from its first byte, and one whose field holds an offset.
    Entry Inline(std::uint16_t tag, std::uint16_t type, std::initializer_list<std::uint64_t> values,
                 std::size_t size) const;
    Entry AtOffset(std::uint16_t tag, std::uint16_t type, std::uint64_t count, std::uint64_t offset) const;

private:
    ByteOrder order_;
    bool big_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace tagskop::testing
