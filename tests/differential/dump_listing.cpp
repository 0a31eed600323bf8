#include "tests/differential/dump_listing.h"

#include "intake/file_facts.h"
#include "tests/differential/number_parse.h"
#include "tests/differential/text_lines.h"
#include "tests/support/dump_reading.h"

#include <algorithm>

namespace tagskop::differential {
namespace {

// Upper-case hexadecimal of exactly the given width.
template <typename T> std::optional<T> Hex(std::string_view text, std::size_t width)
{
    if (text.size() != width || text.find_first_not_of("0123456789ABCDEF") != std::string_view::npos)
        return std::nullopt;
    return ParseNumber<T>(text, 16);
}

// "TYPE/COUNT", the count signed.
bool ReadTypeAndCount(std::string_view text, OurEntry& entry)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    const auto type = ParseNumber<std::uint16_t>(text.substr(0, slash));
    const auto count = ParseNumber<std::int32_t>(text.substr(slash + 1));
    if (!type || !count)
        return false;
    entry.type = *type;
    entry.count = *count;
    return true;
}

bool ReadFact(std::string_view label, std::string_view value, OurListing& listing)
{
    if (label == "Status")
        listing.status = value;
    return label == "Status"
        || std::any_of(kFactCaptions.begin(), kFactCaptions.end(),
                       [label](const FactCaption& fact) { return fact.caption == label; });
}

bool ReadRow(std::string_view section, std::string_view field, std::string_view value, OurListing& listing)
{
    if (section.empty() && field.empty() && value.empty())
        return true; // a row an error left unwritten
    if (section == "Sektion")
        return field == "Feld" && value == "Wert";
    if (section == "Hdr I" || section == "Hdr M") {
        const auto offset = Hex<std::uint32_t>(value, 8);
        if (field != "Adr IFD1" || !offset)
            return false;
        listing.headerValid = true;
        listing.bigEndian = section == "Hdr M";
        listing.firstOffset = *offset;
        return true;
    }
    if (section == "IFD" && field == "Anz.Tags") {
        const auto count = ParseNumber<std::uint32_t>(value);
        if (!count)
            return false;
        listing.directories.push_back({*count, {}, std::nullopt});
        return true;
    }
    if (listing.directories.empty())
        return false;
    OurDirectory& directory = listing.directories.back();
    if (section == "IFD" && field == "Adr IFDx") {
        directory.next = Hex<std::uint32_t>(value, 8);
        return directory.next.has_value();
    }
    const auto tag = Hex<std::uint16_t>(section, 4);
    if (!tag)
        return false;
    if (field == "Typ/Anz") {
        OurEntry entry;
        entry.tag = *tag;
        directory.entries.push_back(entry);
        return ReadTypeAndCount(value, directory.entries.back());
    }
    // A labelled row belongs to the entry row just above it.
    if (directory.entries.empty() || directory.entries.back().tag != *tag || directory.entries.back().labelled)
        return false;
    directory.entries.back().labelled = LabelledRow{std::string(field), std::string(value)};
    return true;
}

} // namespace

std::optional<OurListing> ParseDump(std::string_view block)
{
    OurListing listing;
    for (const std::string_view line : Lines(block)) {
        const std::vector<std::string_view> cells = testing::SplitAtTabs(line);
        const bool read = cells.size() == 2 ? ReadFact(cells[0], cells[1], listing)
            : cells.size() == 3             ? ReadRow(cells[0], cells[1], cells[2], listing)
                                            : false;
        if (!read)
            return std::nullopt;
    }
    return listing;
}

std::optional<std::vector<std::string>> DumpBlocks(std::string_view out, const std::vector<std::string>& files)
{
    // One file gets no header.
    if (files.size() == 1)
        return std::vector<std::string>{std::string(out)};
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string header = "==> " + files[i] + " <==\n";
        if (!out.starts_with(header))
            return std::nullopt;
        out.remove_prefix(header.size());
        // Blocks are parted by a blank line before the next header.
        const std::size_t end = i + 1 < files.size() ? out.find("\n\n==> " + files[i + 1] + " <==\n") : out.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        blocks.emplace_back(out.substr(0, end + (i + 1 < files.size() ? 1 : 0)));
        out.remove_prefix(std::min(out.size(), end + 2));
    }
    return blocks;
}

std::string DumpError(std::string_view err, std::string_view file)
{
    const std::string prefix = "tagskop-dump: " + std::string(file) + ": ";
    for (const std::string_view line : Lines(err))
        if (line.starts_with(prefix))
            return std::string(line.substr(prefix.size()));
    return {};
}

} // namespace tagskop::differential
