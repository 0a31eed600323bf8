#include "anatomy/entry_values.h"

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

// The list of that kind in values, emptied: the one there already keeps its
// storage.
template <typename List> List& Emptied(ValueList& values)
{
    if (List* list = std::get_if<List>(&values)) {
        list->clear();
        return *list;
    }
    return values.emplace<List>();
}

} // namespace

std::uint64_t ValuesInFile(const Entry& entry, std::uint64_t fileSize)
{
    const std::size_t size = TypeSize(entry.type).value_or(0);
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
    const std::uint64_t step = index * TypeSize(entry.type).value_or(0);
    if (entry.inField)
        return entry.position + LayoutOf(header.format).fieldStart + step;
    return entry.valueOffset + step;
}

EntryValues ReadValues(ByteSource& file, const StructureHeader& header, const Entry& entry, std::uint64_t fileSize,
                       std::uint64_t cap, ReadBudget& budget)
{
    EntryValues result;
    ReadValues(file, header, entry, fileSize, cap, budget, result);
    return result;
}

void ReadValues(ByteSource& file, const StructureHeader& header, const Entry& entry, std::uint64_t fileSize,
                std::uint64_t cap, ReadBudget& budget, EntryValues& result)
{
    const ByteOrder order = header.order;
    const std::size_t size = TypeSize(entry.type).value_or(0);
    result.complete = false;
    std::uint64_t read = 0;
    auto collect = [&](auto& list, auto decode) {
        Reserve(list, entry.count, cap);
        read = VisitStoredValues(
            file, entry, fileSize, cap, budget,
            [&](std::uint64_t, std::span<const std::uint8_t> bytes) { list.push_back(decode(bytes)); });
    };
    const TypeRow* row = TypeRowOf(entry.type);
    if (!row) {
        result.values = std::monostate{};
        return;
    }
    switch (row->typeClass) {
    case TypeClass::Unsigned:
    case TypeClass::Undefined: {
        auto& list = Emptied<std::vector<std::uint64_t>>(result.values);
        collect(list, [&](std::span<const std::uint8_t> b) { return LoadUnsigned(b, order); });
        break;
    }
    case TypeClass::Signed: {
        auto& list = Emptied<std::vector<std::int64_t>>(result.values);
        collect(list, [&](std::span<const std::uint8_t> b) {
            const std::uint64_t raw = LoadUnsigned(b, order);
            const unsigned unused = 64 - 8 * static_cast<unsigned>(size);
            // Sign extension through the top bit of the stored size.
            return static_cast<std::int64_t>(raw << unused) >> unused;
        });
        break;
    }
    case TypeClass::Rational: {
        auto& list = Emptied<std::vector<Ratio<std::uint32_t>>>(result.values);
        collect(list, [&](std::span<const std::uint8_t> b) {
            return Ratio<std::uint32_t>{Load32(b, 0, order), Load32(b, 4, order)};
        });
        break;
    }
    case TypeClass::SRational: {
        auto& list = Emptied<std::vector<Ratio<std::int32_t>>>(result.values);
        collect(list, [&](std::span<const std::uint8_t> b) {
            return Ratio<std::int32_t>{static_cast<std::int32_t>(Load32(b, 0, order)),
                                       static_cast<std::int32_t>(Load32(b, 4, order))};
        });
        break;
    }
    case TypeClass::Float: {
        auto& list = Emptied<std::vector<double>>(result.values);
        collect(list, [&](std::span<const std::uint8_t> b) {
            return static_cast<double>(std::bit_cast<float>(Load32(b, 0, order)));
        });
        break;
    }
    case TypeClass::Double: {
        auto& list = Emptied<std::vector<double>>(result.values);
        collect(list, [&](std::span<const std::uint8_t> b) { return std::bit_cast<double>(Load64(b, 0, order)); });
        break;
    }
    case TypeClass::Ascii: {
        auto& text = Emptied<std::string>(result.values);
        collect(text, [](std::span<const std::uint8_t> b) { return static_cast<char>(b[0]); });
        break;
    }
    }
    result.complete = read == entry.count;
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
