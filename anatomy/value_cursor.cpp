#include "anatomy/value_cursor.h"

#include "anatomy/saturating.h"
#include "anatomy/type_names.h"

#include <algorithm>

namespace tagskop::anatomy {

ReadBudget ReadBudget::ForFile(std::uint64_t fileSize)
{
    constexpr std::uint64_t kBesides = 16u << 20;
    return {SaturatingAdd(SaturatingMul(2, fileSize), kBesides), false};
}

ValuePlace PlaceOf(const Entry& entry, std::uint64_t limit)
{
    ValuePlace place;
    place.count = std::min(entry.count, limit);
    place.valueSize = TypeSize(entry.type).value_or(0);
    place.inField = entry.inField;
    place.field = entry.field;
    place.offset = entry.valueOffset;
    return place;
}

ValueCursor::ValueCursor(ByteSource& file, std::uint64_t fileSize, const ValuePlace& place, ReadBudget& budget)
    : file_(file), fileSize_(fileSize), place_(place), budget_(budget)
{
    if (place_.valueSize == 0 || place_.valueSize > 8)
        place_.count = 0;
}

bool ValueCursor::Refill()
{
    const std::size_t size = place_.valueSize;
    // Values are read whole: a piece holds a whole number of them.
    const std::uint64_t areaAt = place_.offset + index_ * size;
    if (index_ > (UINT64_MAX - place_.offset) / size || areaAt >= fileSize_)
        return false;
    const std::uint64_t left = std::min<std::uint64_t>(place_.count - index_, (fileSize_ - areaAt) / size);
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize / size)) * size;
    if (want == 0)
        return false;
    if (budget_.bytesLeft < want) {
        budget_.spent = true;
        want = static_cast<std::size_t>(budget_.bytesLeft / size * size);
        if (want == 0)
            return false;
    }
    budget_.bytesLeft -= want;
    const std::size_t got = file_.ReadAt(areaAt, std::span(piece_.data(), want));
    pieceHeld_ = got / size * size;
    pieceUsed_ = 0;
    return pieceHeld_ > 0;
}

} // namespace tagskop::anatomy
