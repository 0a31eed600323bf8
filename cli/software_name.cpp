#include "cli/software_name.h"

#include "analysis/field_types.h"
#include "anatomy/entry_values.h"
#include "anatomy/ifd_layout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tagskop {
namespace {

constexpr std::uint16_t kSoftwareTag = 305;
constexpr std::size_t kEntriesPerRead = 64;

std::uint64_t LoadField(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size, ByteOrder order)
{
    return size == 8 ? Load64(bytes, at, order) : Load32(bytes, at, order);
}

} // namespace

std::optional<std::string> SoftwareName(ByteSource& file, std::uint64_t fileSize,
                                        const anatomy::StructureHeader& header)
{
    const anatomy::IfdLayout layout = anatomy::LayoutOf(header.format);
    const std::uint64_t start = header.firstOffset;
    if (start < header.size || start >= fileSize || fileSize - start < layout.countSize)
        return std::nullopt;
    std::array<std::uint8_t, 8> countBytes{};
    if (file.ReadAt(start, std::span(countBytes.data(), layout.countSize)) != layout.countSize)
        return std::nullopt;
    const std::uint64_t declared =
        layout.countSize == 8 ? Load64(countBytes, 0, header.order) : Load16(countBytes, 0, header.order);
    const std::uint64_t entriesAt = start + layout.countSize;
    const std::uint64_t count =
        std::min({declared, (fileSize - entriesAt) / layout.entrySize, anatomy::kMaxEntriesKept});

    std::vector<std::uint8_t> block(kEntriesPerRead * layout.entrySize);
    for (std::uint64_t done = 0; done < count;) {
        const auto batch = static_cast<std::size_t>(std::min<std::uint64_t>(kEntriesPerRead, count - done));
        const std::span<std::uint8_t> room(block.data(), batch * layout.entrySize);
        const std::uint64_t at = entriesAt + done * layout.entrySize;
        const std::size_t arrived = std::min(file.ReadAt(at, room), room.size()) / layout.entrySize;
        for (std::size_t i = 0; i < arrived; ++i) {
            const std::span<const std::uint8_t> bytes = room.subspan(i * layout.entrySize, layout.entrySize);
            if (Load16(bytes, 0, header.order) != kSoftwareTag)
                continue;
            if (Load16(bytes, 2, header.order) != kAscii)
                return std::nullopt;
            // An ASCII value is one byte: its count is its size.
            anatomy::Entry entry{};
            entry.tag = kSoftwareTag;
            entry.type = kAscii;
            entry.count = LoadField(bytes, 4, layout.fieldSize, header.order);
            entry.position = at + i * layout.entrySize;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(layout.fieldStart), layout.fieldSize,
                        entry.field.begin());
            entry.valueOffset = LoadField(bytes, layout.fieldStart, layout.fieldSize, header.order);
            entry.byteSize = entry.count;
            entry.inField = entry.count <= layout.fieldSize;
            anatomy::ReadBudget budget{kSoftwareNameBytes, false};
            const anatomy::EntryValues values =
                anatomy::ReadValues(file, header, entry, fileSize, kSoftwareNameBytes, budget);
            const auto* text = std::get_if<std::string>(&values.values);
            if (text == nullptr)
                return std::nullopt;
            return text->substr(0, text->find('\0'));
        }
        done += arrived;
        if (arrived < batch)
            break;
    }
    return std::nullopt;
}

} // namespace tagskop
