#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagskop {

// How the catalogue turns an entry into the value of its labelled row.
enum class DecoderKind {
    Enumeration,    // the first value looked up in a list of texts
    FormattedValue, // the value text, at most maxShown values
    PaletteSize,    // the count divided by three, in entries
    BlockCount,     // no row: the count is added to the data-block count
};

struct EnumerationText {
    std::int32_t value;
    std::string_view text; // UTF-8, without the value
};

struct CatalogueEntry {
    std::uint16_t tag;
    std::string_view label; // UTF-8; empty for block counts
    DecoderKind kind;
    std::span<const EnumerationText> texts; // enumerations only
    std::int32_t maxShown;                  // formatted values only
};

// The catalogue entry of tag, or nullptr when the tag gets no labelled row
// and is not counted.
const CatalogueEntry* FindCatalogueEntry(std::uint16_t tag);

// The listed text of value, if the entry's list has one.
std::optional<std::string_view> EnumerationTextOf(const CatalogueEntry& entry, std::int32_t value);

// The value as the table shows an enumeration: "5 - LZW" with its listed
// text, "7 - Unknown" without one.
std::string EnumeratedValueText(std::int32_t value, std::optional<std::string_view> listed);

} // namespace tagskop
