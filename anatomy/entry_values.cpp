#include "anatomy/entry_values.h"

#include "analysis/field_types.h"
#include "anatomy/ifd_layout.h"
#include "anatomy/type_names.h"

#include <algorithm>
#include <bit>
#include <span>

namespace tagskop::anatomy {
namespace {

// Hands the bytes of the entry's first values, at most limit of them, to
// take(index, bytes of that value), charging those of a value area to the
// budget. Returns how many values were handed on.
template <typename Take>
std::uint64_t VisitStoredValues(ByteSource& file, const Entry& entry, std::uint64_t fileSize, std::uint64_t limit,
                                ReadBudget& budget, Take take)
{
    ValueCursor cursor(file, fileSize, PlaceOf(entry, limit), budget);
    std::uint64_t index = 0;
    for (std::span<const std::uint8_t> value = cursor.Next(); !value.empty(); value = cursor.Next())
        take(index++, value);
    return index;
}

template <typename List> void Reserve(List& list, std::uint64_t count, std::uint64_t cap)
{
    // Room for what the entry may hold, never for what it merely declares.
    list.reserve(static_cast<std::size_t>(std::min<std::uint64_t>({count, cap, ValueCursor::kPieceSize})));
}

} // namespace

std::uint64_t ValuesInFile(const Entry& entry, std::uint64_t fileSize)
{
    const std::size_t size = StoredValueSize(entry.type);
    if (size == 0)
        return 0;
    if (entry.inField)
        return entry.count;
    if (entry.valueOffset >= fileSize)
        return 0;
    return std::min(entry.count, (fileSize - entry.valueOffset) / size);
}

std::uint64_t ValuePosition(const StructureHeader& header, const Entry& entry, std::uint64_t index)
{
    const std::uint64_t step = index * StoredValueSize(entry.type);
    if (entry.inField)
        return entry.position + LayoutOf(header.format).fieldStart + step;
    return entry.valueOffset + step;
}

EntryValues ReadValues(ByteSource& file, const StructureHeader& header, const Entry& entry, std::uint64_t fileSize,
                       std::uint64_t cap, ReadBudget& budget)
{
    const ByteOrder order = header.order;
    const std::size_t size = StoredValueSize(entry.type);
    EntryValues result;
    std::uint64_t read = 0;
    auto collect = [&](auto& list, auto decode) {
        Reserve(list, entry.count, cap);
        read = VisitStoredValues(
            file, entry, fileSize, cap, budget,
            [&](std::uint64_t, std::span<const std::uint8_t> bytes) { list.push_back(decode(bytes)); });
    };
    switch (entry.type) {
    case kByte:
    case kShort:
    case kLong:
    case kUndefined:
    case kIfd:
    case kLong8:
    case kIfd8: {
        auto& list = result.values.emplace<std::vector<std::uint64_t>>();
        collect(list, [&](std::span<const std::uint8_t> b) { return LoadUnsigned(b, order); });
        break;
    }
    case kSByte:
    case kSShort:
    case kSLong:
    case kSLong8: {
        auto& list = result.values.emplace<std::vector<std::int64_t>>();
        collect(list, [&](std::span<const std::uint8_t> b) {
            const std::uint64_t raw = LoadUnsigned(b, order);
            const unsigned unused = 64 - 8 * static_cast<unsigned>(size);
            // Sign extension through the top bit of the stored size.
            return static_cast<std::int64_t>(raw << unused) >> unused;
        });
        break;
    }
    case kRational: {
        auto& list = result.values.emplace<std::vector<Ratio<std::uint32_t>>>();
        collect(list, [&](std::span<const std::uint8_t> b) {
            return Ratio<std::uint32_t>{Load32(b, 0, order), Load32(b, 4, order)};
        });
        break;
    }
    case kSRational: {
        auto& list = result.values.emplace<std::vector<Ratio<std::int32_t>>>();
        collect(list, [&](std::span<const std::uint8_t> b) {
            return Ratio<std::int32_t>{static_cast<std::int32_t>(Load32(b, 0, order)),
                                       static_cast<std::int32_t>(Load32(b, 4, order))};
        });
        break;
    }
    case kFloat: {
        auto& list = result.values.emplace<std::vector<double>>();
        collect(list, [&](std::span<const std::uint8_t> b) {
            return static_cast<double>(std::bit_cast<float>(Load32(b, 0, order)));
        });
        break;
    }
    case kDouble: {
        auto& list = result.values.emplace<std::vector<double>>();
        collect(list, [&](std::span<const std::uint8_t> b) { return std::bit_cast<double>(Load64(b, 0, order)); });
        break;
    }
    case kAscii: {
        auto& text = result.values.emplace<std::string>();
        collect(text, [](std::span<const std::uint8_t> b) { return static_cast<char>(b[0]); });
        break;
    }
    default:
        return result;
    }
    result.complete = read == entry.count;
    return result;
}

bool ForEachUnsigned(ByteSource& file, const StructureHeader& header, const Entry& entry, std::uint64_t fileSize,
                     ReadBudget& budget, const std::function<void(std::uint64_t index, std::uint64_t value)>& visit,
                     std::uint64_t limit)
{
    if (!IsUnsignedNumberType(entry.type))
        return false;
    const std::uint64_t visited = VisitStoredValues(
        file, entry, fileSize, limit, budget,
        [&](std::uint64_t index, std::span<const std::uint8_t> b) { visit(index, LoadUnsigned(b, header.order)); });
    return visited == entry.count;
}

} // namespace tagskop::anatomy
