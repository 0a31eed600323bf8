#include "audit/writer_name.h"

#include "analysis/field_types.h"
#include "anatomy/entry_values.h"
#include "anatomy/tag_numbers.h"

namespace tagskop::audit {

std::optional<std::string> WriterName(ByteSource& file, const anatomy::StructureHeader& header, std::uint64_t fileSize,
                                      const anatomy::Ifd& ifd0)
{
    for (const anatomy::Entry& entry : ifd0.entries) {
        if (entry.tag != anatomy::tag::kSoftware)
            continue;
        if (entry.type != kAscii)
            return std::nullopt;
        anatomy::ReadBudget budget{kWriterNameBytes, false};
        const anatomy::EntryValues values =
            anatomy::ReadValues(file, header, entry, fileSize, kWriterNameBytes, budget);
        const auto* text = std::get_if<std::string>(&values.values);
        if (text == nullptr)
            return std::nullopt;
        return text->substr(0, text->find('\0'));
    }
    return std::nullopt;
}

} // namespace tagskop::audit
