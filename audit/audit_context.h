#pragma once

#include "analysis/byte_source.h"
#include "anatomy/structure.h"
#include "anatomy/value_cursor.h"
#include "audit/finding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagskop::audit {

using anatomy::PlaceOf;
using anatomy::ReadBudget;
using anatomy::ValueCursor;

// text with its first letter a capital, as every finding's sentence begins.
std::string Sentence(std::string text);

// What the checks of one file share: the file, its header, the read budget
// of its value areas and where its findings go (nowhere for the map alone).
struct AuditContext {
    ByteSource& file;
    std::uint64_t fileSize;
    anatomy::StructureHeader header;
    ReadBudget budget;
    FindingSink* sink;

    bool Big() const { return header.format == anatomy::TiffFormat::Big; }

    void Report(FindingId id, std::uint64_t offset, std::string_view path, std::optional<std::uint16_t> tag,
                std::string text) const
    {
        if (sink)
            sink->Report({offset, id, std::string(path), tag, Sentence(std::move(text)), std::nullopt});
    }
};

// count and the noun for that many: "1 byte", "2 bytes".
std::string Plural(std::uint64_t count, std::string_view one, std::string_view many);

// A tag in a sentence: its name and number, "StripOffsets (273)", or
// "tag 50000" where it has no name in an IFD of that kind.
std::string TagLabel(std::uint16_t tag, anatomy::IfdKind kind);

// A field type in a sentence: "SHORT (3)", or "type 14".
std::string TypeLabel(std::uint16_t type);

} // namespace tagskop::audit
