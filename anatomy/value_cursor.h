#pragma once

#include "analysis/byte_order.h"
#include "analysis/byte_source.h"
#include "anatomy/structure.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tagskop::anatomy {

// Where one entry's values lie.
struct ValuePlace {
    std::uint64_t count = 0;
    std::size_t valueSize = 0; // bytes of one value, 1 to 8
    bool inField = false;      // the values stand in the entry's value field
    std::array<std::uint8_t, 8> field{};
    std::uint64_t offset = 0; // of the value area, where they do not
};

// Bytes that the views of one file may still read from its value areas,
// shared by all its entries, so that a file whose entries point at the same
// big area again and again costs no more than a budget in time and output.
// Values in an entry's own value field cost nothing.
struct ReadBudget {
    std::uint64_t bytesLeft = 0;
    bool spent = false; // a read was cut short by the budget

    // A budget of twice the file's size and 16 MiB besides.
    static ReadBudget ForFile(std::uint64_t fileSize);
};

// Where an entry's values lie; count at most limit of them. An entry of a
// type without a known size has no values.
ValuePlace PlaceOf(const Entry& entry, std::uint64_t limit = UINT64_MAX);

// Reads an entry's values one after another, in pieces of the file, never
// more than the file holds: a declared count is never taken as a size.
class ValueCursor {
public:
    static constexpr std::size_t kPieceSize = 4096;

    ValueCursor(ByteSource& file, std::uint64_t fileSize, const ValuePlace& place, ReadBudget& budget);
    ValueCursor(const ValueCursor&) = delete;
    ValueCursor& operator=(const ValueCursor&) = delete;

    // The next value's bytes; empty once every value was read or the rest
    // lies past the end of the file or beyond the budget.
    // Inline: it is called once per value of every entry.
    std::span<const std::uint8_t> Next()
    {
        const std::size_t size = place_.valueSize;
        if (index_ >= place_.count)
            return {};
        if (place_.inField) {
            if ((index_ + 1) * size > place_.field.size())
                return {};
            return std::span(place_.field.data() + (index_++) * size, size);
        }
        if (pieceUsed_ == pieceHeld_ && !Refill())
            return {};
        const std::span<const std::uint8_t> value(piece_.data() + pieceUsed_, size);
        pieceUsed_ += size;
        ++index_;
        return value;
    }
    // Whether every declared value was delivered.
    bool Complete() const { return index_ == place_.count; }

private:
    bool Refill();

    ByteSource& file_;
    std::uint64_t fileSize_;
    ValuePlace place_;
    ReadBudget& budget_;
    std::uint64_t index_ = 0; // values delivered
    // Left unfilled: only the bytes a read delivered are ever taken, and
    // zeroing 4 KiB for every entry cost more than reading its values.
    std::array<std::uint8_t, kPieceSize> piece_;
    std::size_t pieceUsed_ = 0;
    std::size_t pieceHeld_ = 0;
};

} // namespace tagskop::anatomy
