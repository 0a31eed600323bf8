#include "tests/differential/value_comparison.h"

#include "analysis/cp1252.h"
#include "cli/escape_text.h"
#include "tests/differential/number_parse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace tagskop::differential {
namespace {

enum class Decoder { Enumeration, Formatted, PaletteSize, BlockCount };

struct CataloguedTag {
    std::uint16_t tag;
    Decoder decoder;
    std::int32_t maxShown = 1;
};

// The tags that get a labelled row or are counted, with the decoder that
// makes the row's value: what a reader of the file is promised to see.
constexpr std::array<CataloguedTag, 43> kCatalogue = {{
    {254, Decoder::Enumeration}, {255, Decoder::Enumeration}, {256, Decoder::Formatted},    {257, Decoder::Formatted},
    {258, Decoder::Formatted},   {259, Decoder::Enumeration}, {262, Decoder::Enumeration},  {263, Decoder::Enumeration},
    {264, Decoder::Formatted},   {265, Decoder::Formatted},   {266, Decoder::Enumeration},  {269, Decoder::Formatted},
    {270, Decoder::Formatted},   {271, Decoder::Formatted},   {272, Decoder::Formatted},    {273, Decoder::BlockCount},
    {274, Decoder::Enumeration}, {277, Decoder::Formatted},   {278, Decoder::Formatted},    {280, Decoder::Formatted},
    {281, Decoder::Formatted},   {282, Decoder::Formatted},   {283, Decoder::Formatted},    {284, Decoder::Enumeration},
    {285, Decoder::Formatted},   {286, Decoder::Formatted},   {287, Decoder::Formatted},    {292, Decoder::Enumeration},
    {293, Decoder::Enumeration}, {296, Decoder::Enumeration}, {297, Decoder::Formatted, 2}, {305, Decoder::Formatted},
    {306, Decoder::Formatted},   {315, Decoder::Formatted},   {317, Decoder::Enumeration},  {320, Decoder::PaletteSize},
    {322, Decoder::Formatted},   {323, Decoder::Formatted},   {324, Decoder::BlockCount},   {339, Decoder::Enumeration},
    {33302, Decoder::Formatted}, {33303, Decoder::Formatted}, {33432, Decoder::Formatted},
}};

constexpr std::size_t kValueBytes = 100;
constexpr std::uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5;

const CataloguedTag* FindCatalogued(std::uint16_t tag)
{
    const auto* found =
        std::find_if(kCatalogue.begin(), kCatalogue.end(), [tag](const auto& item) { return item.tag == tag; });
    return found == kCatalogue.end() ? nullptr : found;
}

ValueVerdict Agree()
{
    return {};
}

ValueVerdict Verdict(ValueVerdict::Outcome outcome, Rule rule, std::string what, std::string ours, std::string theirs)
{
    return {outcome, rule, std::move(what), std::move(ours), std::move(theirs)};
}

ValueVerdict Fault(std::string what, std::string ours, std::string theirs)
{
    return Verdict(ValueVerdict::Outcome::Fault, Rule::FirstValuesOnly, std::move(what), std::move(ours),
                   std::move(theirs));
}

// Agreement, or a difference that rule explains when the two texts differ.
ValueVerdict Expect(const std::string& ours, const std::string& expected, const ReferenceEntry& theirs,
                    std::optional<Rule> rule = std::nullopt)
{
    if (ours != expected)
        return Fault("value", ours, expected);
    if (rule)
        return Verdict(ValueVerdict::Outcome::Explained, *rule, "value", ours, theirs.values);
    return Agree();
}

bool ValueAreaUnread(const ReferenceEntry& entry, const ReferenceListing& listing)
{
    return entry.values.empty() && entry.count > 0
        && std::find(listing.unreadValueTags.begin(), listing.unreadValueTags.end(), entry.tag)
        != listing.unreadValueTags.end();
}

// tiffdump prints a BYTE as "0x1f" (zero as "00").
std::optional<std::uint32_t> ByteValue(std::string_view item)
{
    if (item.starts_with("0x"))
        item.remove_prefix(2);
    return ParseNumber<std::uint32_t>(item, 16);
}

std::string Joined(const std::vector<std::string>& items, std::size_t shown, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += separator;
        text += items[i];
    }
    return text;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(text);
    return parts;
}

// The text an ASCII value area shows: its first 100 bytes up to the first
// zero byte, each byte a Windows-1252 character, escaped as the dump prints.
ValueVerdict CompareText(const std::string& ours, const ReferenceEntry& theirs)
{
    const std::string bytes = AsciiBytes(theirs.values);
    const std::size_t read = std::min<std::uint64_t>({theirs.count, kValueBytes, bytes.size()});
    const std::string_view shown = std::string_view(bytes).substr(0, read);
    const std::string_view text = shown.substr(0, shown.find('\0'));
    std::string decoded(text.size() * kMaxCp1252Utf8, '\0');
    char* end = decoded.data();
    for (const char c : text)
        end = PutCp1252(end, static_cast<std::uint8_t>(c));
    decoded.resize(static_cast<std::size_t>(end - decoded.data()));

    const std::string_view whole = std::string_view(bytes).substr(0, bytes.find('\0'));
    std::optional<Rule> rule;
    if (whole.size() > kValueBytes)
        rule = Rule::HundredByteCap;
    else if (text.size() < shown.size() && shown.find_first_not_of('\0', text.size()) != std::string_view::npos)
        rule = Rule::TextEndsAtZeroByte;
    return Expect(ours, EscapeText(decoded), theirs, rule);
}

ValueVerdict CompareIntegers(const std::string& ours, const ReferenceEntry& theirs, std::int32_t maxShown)
{
    const std::vector<std::string> items = ValueItems(theirs);
    if (maxShown == 2 && theirs.type == kShort && theirs.count == 2 && items.size() == 2)
        return Expect(ours, items[0] + "/" + items[1], theirs);
    const std::size_t shown = std::min(items.size(), static_cast<std::size_t>(maxShown));
    const std::optional<Rule> rule = items.size() > shown ? std::optional(Rule::FirstValuesOnly) : std::nullopt;
    return Expect(ours, Joined(items, shown, " / "), theirs, rule);
}

// tiffdump prints quotients with 6 significant digits ("%g"), we with 15.
bool CloseQuotients(double ours, double theirs)
{
    return std::fabs(ours - theirs) <= 1e-5 * std::max(std::fabs(ours), std::fabs(theirs));
}

ValueVerdict CompareQuotients(const std::string& ours, const ReferenceEntry& theirs, std::int32_t maxShown,
                              std::string_view ourError)
{
    const std::vector<std::string> items = ValueItems(theirs);
    const std::size_t shown = std::min(items.size(), static_cast<std::size_t>(maxShown));
    for (std::size_t i = 0; i < shown; ++i) {
        if (!items[i].starts_with("Nan ("))
            continue;
        // "Nan (A/0)": division by zero when A is not 0, an invalid operation when it is.
        const bool zeroNumerator = items[i].starts_with("Nan (0/");
        const std::string expected =
            zeroNumerator ? "Ungültige Gleitkommaoperation." : "Gleitkommadivision durch Null.";
        if (ourError != expected || !ours.empty())
            return Fault("zero-denominator error", std::string(ourError) + ours, expected);
        return Verdict(ValueVerdict::Outcome::EndsAnalysis, Rule::ZeroDenominatorEndsAnalysis, "value",
                       std::string(ourError), items[i]);
    }
    const std::vector<std::string_view> parts = ours.empty() ? std::vector<std::string_view>{} : Split(ours, " / ");
    if (parts.size() != shown)
        return Fault("value", ours, Joined(items, shown, " "));
    for (std::size_t i = 0; i < shown; ++i) {
        const std::optional<double> our = ParseReal(parts[i]);
        const std::optional<double> their = ParseReal(items[i]);
        if (!our || !their || !CloseQuotients(*our, *their))
            return Fault("value", ours, Joined(items, shown, " "));
    }
    if (items.size() > shown)
        return Verdict(ValueVerdict::Outcome::Explained, Rule::FirstValuesOnly, "value", ours, theirs.values);
    return Agree();
}

ValueVerdict CompareFormatted(const std::string& ours, const ReferenceEntry& theirs, std::int32_t maxShown,
                              std::string_view ourError)
{
    switch (theirs.type) {
    case kByte: {
        const std::vector<std::string> items = ValueItems(theirs);
        if (theirs.count == 1 && items.size() == 1) {
            const auto value = ByteValue(items[0]);
            return Expect(ours, value ? std::to_string(*value) : items[0], theirs);
        }
        return Expect(ours, "", theirs, items.empty() ? std::nullopt : std::optional(Rule::ByteListNotShown));
    }
    case kAscii:
        return CompareText(ours, theirs);
    case kShort:
    case kLong:
        return CompareIntegers(ours, theirs, maxShown);
    case kRational:
        return CompareQuotients(ours, theirs, maxShown, ourError);
    default:
        return Expect(ours, "", theirs, theirs.values.empty() ? std::nullopt : std::optional(Rule::OtherTypesNotShown));
    }
}

// The first value an enumeration decodes, and the rule by which it differs
// from what tiffdump prints first.
std::pair<std::int64_t, std::optional<Rule>> EnumerationValue(const ReferenceEntry& theirs)
{
    const std::vector<std::string> items = ValueItems(theirs);
    if (theirs.type == kByte && theirs.count == 1 && items.size() == 1)
        if (const auto value = ByteValue(items[0]))
            return {*value, std::nullopt};
    if ((theirs.type == kShort || theirs.type == kLong) && !items.empty()) {
        if (const auto value = ParseNumber<std::uint32_t>(items[0])) {
            const auto signedValue = static_cast<std::int32_t>(*value);
            if (signedValue < 0)
                return {signedValue, Rule::EnumerationSigned};
            return {signedValue, items.size() > 1 ? std::optional(Rule::FirstValuesOnly) : std::nullopt};
        }
    }
    return {-1, Rule::EnumerationWithoutFirstValue};
}

ValueVerdict CompareEnumeration(const std::string& ours, const ReferenceEntry& theirs)
{
    const auto [expected, rule] = EnumerationValue(theirs);
    const std::optional<std::int64_t> shown =
        ParseNumber<std::int64_t>(std::string_view(ours).substr(0, ours.find(" - ")));
    if (!shown || *shown != expected)
        return Fault("enumeration value", ours, std::to_string(expected) + " (tiffdump " + theirs.values + ")");
    if (rule)
        return Verdict(ValueVerdict::Outcome::Explained, *rule, "enumeration value", ours, theirs.values);
    return Agree();
}

} // namespace

ValueVerdict CompareValue(const OurEntry& ours, const ReferenceEntry& theirs, const ReferenceListing& listing,
                          std::string_view ourError)
{
    const CataloguedTag* catalogued = FindCatalogued(theirs.tag);
    const bool rowExpected = catalogued != nullptr && catalogued->decoder != Decoder::BlockCount;
    if (!rowExpected)
        return ours.labelled ? Fault("labelled row", ours.labelled->label, "no row for this tag") : Agree();
    if (!ours.labelled)
        return Fault("labelled row", "none", "a row for this tag");
    const std::string& value = ours.labelled->value;

    if (catalogued->decoder == Decoder::PaletteSize) {
        const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(theirs.count));
        return Expect(value, std::to_string(std::lround(count / 3.0)) + " Einträge", theirs);
    }
    if (ValueAreaUnread(theirs, listing))
        return Verdict(ValueVerdict::Outcome::Explained, Rule::ValueAreaPastEnd, "value", value, "");
    if (catalogued->decoder == Decoder::Enumeration)
        return CompareEnumeration(value, theirs);
    return CompareFormatted(value, theirs, catalogued->maxShown, ourError);
}

} // namespace tagskop::differential
