/*
 * Turns tiffdump's two output streams into a ReferenceListing. ReadComplaints scans stderr for
 * known complaint texts that set flags, record directories cut short with their announced counts,
 * and collect tags whose values could not be read. ParseTiffdump then reads stdout after the
 * file-name line: a "Magic:" line sets the header facts, a "Directory" line opens a directory, and
 * every other nonblank line must be an entry of the last opened directory. Any unreadable
 * directory or entry line makes the whole parse fail. ValueItems and AsciiBytes let later
 * comparisons split the printed values and undo the escapes in texts.
 */
#include "tests/differential/tiffdump_listing.h"

#include "tests/differential/number_parse.h"
#include "tests/differential/text_lines.h"

namespace tagskop::differential {
namespace {

// "NAME (N)" or, for names tiffdump does not know, "N (0xH)": the number.
// Names may hold spaces and parentheses of their own ("ICC Profile",
// "IgReferencePoints (Island Graphics)"), so the number is in the last pair.
std::optional<std::uint16_t> NamedNumber(std::string_view part)
{
    // Examples: "ICC Profile (34675)" takes 34675 from the last pair. "65000 (0xfde8)" has a hex
    // inside, so the decimal before the pair is taken. "IgReferencePoints (Island Graphics)
    // (32953)" yields 32953.
    const std::size_t open = part.rfind(" (");
    if (open == std::string_view::npos || !part.ends_with(')'))
        return std::nullopt;
    const std::string_view inside = part.substr(open + 2, part.size() - open - 3);
    const std::string_view number = inside.starts_with("0x") ? part.substr(0, open) : inside;
    // Decimal only, so anything above 65535 or not a whole number fails.
    return ParseNumber<std::uint16_t>(number);
}

// "Directory N: offset A (0xA) next B (0xB)"
std::optional<ReferenceDirectory> DirectoryLine(std::string_view line)
{
    const std::size_t offsetAt = line.find(": offset ");
    const std::size_t nextAt = line.find(") next ");
    if (offsetAt == std::string_view::npos || nextAt == std::string_view::npos)
        return std::nullopt;
    // Each number runs up to the next space. "Directory 0: offset 8 (0x8) next 0 (0)" gives "8"
    // and "0", where ") next " matches the close of "(0x8)".
    const std::string_view offset = line.substr(offsetAt + 9, line.find(' ', offsetAt + 9) - offsetAt - 9);
    const std::string_view next = line.substr(nextAt + 7, line.find(' ', nextAt + 7) - nextAt - 7);
    ReferenceDirectory directory;
    const auto offsetValue = ParseNumber<std::uint64_t>(offset);
    const auto nextValue = ParseNumber<std::uint64_t>(next);
    if (!offsetValue || !nextValue)
        return std::nullopt;
    directory.offset = *offsetValue;
    directory.next = *nextValue;
    return directory;
}

// "TAGPART TYPEPART COUNT<VALUES>"; the first '<' ends the count, as no tag
// or type name holds one, and the line's last '>' ends the values.
std::optional<ReferenceEntry> EntryLine(std::string_view line)
{
    // "StripOffsets (273) LONG (4) 2<300 400>" gives head "StripOffsets (273) LONG (4) 2" and
    // count 2. The last " (" in the names then finds "(4)", and the space before it splits the tag
    // part "StripOffsets (273)" from the type part "LONG (4)".
    const std::size_t open = line.find('<');
    if (open == std::string_view::npos || !line.ends_with('>'))
        return std::nullopt;
    const std::string_view head = line.substr(0, open);
    const std::size_t countAt = head.rfind(' ');
    if (countAt == std::string_view::npos)
        return std::nullopt;
    const auto count = ParseNumber<std::uint64_t>(head.substr(countAt + 1));
    // The type part is one word and its number: "SHORT (3)" or "20 (0x14)".
    const std::string_view names = head.substr(0, countAt);
    const std::size_t typeOpen = names.rfind(" (");
    // The typeOpen == 0 guard keeps typeOpen - 1 from wrapping round below.
    if (!count || typeOpen == std::string_view::npos || typeOpen == 0)
        return std::nullopt;
    const std::size_t typeAt = names.rfind(' ', typeOpen - 1);
    if (typeAt == std::string_view::npos)
        return std::nullopt;
    const auto tag = NamedNumber(names.substr(0, typeAt));
    const auto type = NamedNumber(names.substr(typeAt + 1));
    if (!tag || !type)
        return std::nullopt;

    ReferenceEntry entry;
    entry.tag = *tag;
    entry.type = *type;
    entry.count = *count;
    // The values lie between the first '<' and the final '>'. The trailing " ..." that tiffdump
    // prints after a shortened list is dropped, so only the values shown remain, while count keeps
    // the full number.
    std::string_view values = line.substr(open + 1, line.size() - open - 2);
    if (values.ends_with(" ..."))
        values.remove_suffix(4);
    entry.values = values;
    return entry;
}

// tiffdump's complaints, "FILE: TEXT.", in the forms that tell where and why
// it stopped or left values out.
void ReadComplaints(std::string_view err, ReferenceListing& listing)
{
    // Each line is tested against every form, so one line could set several facts.
    for (const std::string_view line : Lines(err)) {
        if (line.find("Cycle detected in chaining of TIFF directories") != std::string_view::npos)
            listing.cycleDetected = true;
        if (line.find("No space for TIFF directory") != std::string_view::npos)
            listing.emptyDirectoryRefused = true;
        if (line.find("Error while reading directory count") != std::string_view::npos)
            listing.countUnreadable = true;
        // "f.tif: Could only read 4 of 9 entries in directory at offset 4294967295." gives
        // announced 9 at offset 4294967295. 16 and 32 are the lengths of "Could only read " and "
        // entries in directory at offset ".
        if (const std::size_t at = line.find("Could only read "); at != std::string_view::npos) {
            std::string_view rest = line.substr(at + 16);
            const std::size_t of = rest.find(" of ");
            const std::size_t entries = rest.find(" entries in directory at offset ");
            if (of != std::string_view::npos && entries != std::string_view::npos) {
                const auto announced = ParseNumber<std::uint32_t>(rest.substr(of + 4, entries - of - 4));
                std::string_view offset = rest.substr(entries + 32);
                if (offset.ends_with('.'))
                    offset.remove_suffix(1);
                const auto where = ParseNumber<std::uint64_t>(offset);
                if (announced && where)
                    listing.cutDirectories.emplace_back(*where, *announced);
            }
        }
        for (const std::string_view form : {"Read error accessing tag ", "Seek error accessing tag "}) {
            if (const std::size_t at = line.find(form); at != std::string_view::npos) {
                const std::string_view rest = line.substr(at + form.size());
                // The tag is the decimal number up to the next space after the form's text.
                if (const auto tag = ParseNumber<std::uint16_t>(rest.substr(0, rest.find(' '))))
                    listing.unreadValueTags.push_back(*tag);
            }
        }
    }
}

} // namespace

std::optional<ReferenceListing> ParseTiffdump(std::string_view out, std::string_view err)
{
    ReferenceListing listing;
    ReadComplaints(err, listing);
    const std::vector<std::string_view> lines = Lines(out);
    // The first line names the file.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Blank lines and "OffsetSize: " lines carry nothing that is compared.
        if (line.empty() || line.starts_with("OffsetSize: "))
            continue;
        // Without such a line, tiff stays false and the comparison treats the output as "not a
        // TIFF".
        if (line.starts_with("Magic: ")) {
            listing.tiff = true;
            listing.bigEndian = line.find("<big-endian>") != std::string_view::npos;
            listing.bigTiff = line.find("<BigTIFF>") != std::string_view::npos;
        } else if (line.starts_with("Directory ")) {
            const auto directory = DirectoryLine(line);
            if (!directory)
                return std::nullopt;
            listing.directories.push_back(*directory);
        } else {
            const auto entry = EntryLine(line);
            // An entry line before any "Directory" line, or one that does not parse, fails the
            // whole listing.
            if (!entry || listing.directories.empty())
                return std::nullopt;
            listing.directories.back().entries.push_back(*entry);
        }
    }
    return listing;
}

// Items are split at single spaces. "72 Nan (5/0) 0.5" gives three items, and empty values give
// none.
std::vector<std::string> ValueItems(const ReferenceEntry& entry)
{
    std::vector<std::string> items;
    std::string_view values = entry.values;
    while (!values.empty()) {
        std::size_t end = values.find(' ');
        // "Nan (A/B)" is one RATIONAL item.
        if (values.starts_with("Nan (") && end != std::string_view::npos)
            end = values.find(' ', end + 1);
        items.emplace_back(values.substr(0, end));
        if (end == std::string_view::npos)
            break;
        values.remove_prefix(end + 1);
    }
    return items;
}

// Undoes tiffdump's escapes in a printed text. A backslash that ends the text is kept as it is.
std::string AsciiBytes(std::string_view printed)
{
    std::string bytes;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const char c = printed[i];
        if (c != '\\' || i + 1 == printed.size()) {
            bytes += c;
            continue;
        }
        const char next = printed[i + 1];
        const auto octal = [&](std::size_t at) {
            return at < printed.size() && printed[at] >= '0' && printed[at] <= '7';
        };
        // Three octal digits form one byte, for example "\351" = 3*64+5*8+1 = 233.
        if (octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            bytes +=
                static_cast<char>((printed[i + 1] - '0') * 64 + (printed[i + 2] - '0') * 8 + (printed[i + 3] - '0'));
            i += 3;
            continue;
        }
        // Letters and bytes correspond by position, so "\0" not followed by further octal digits
        // gives a zero byte.
        constexpr std::string_view kLetters = "0tbrnv";
        constexpr std::string_view kBytes{"\0\t\b\r\n\v", 6};
        const std::size_t which = kLetters.find(next);
        // Only the backslash is taken here; the following character is read on its own in the next
        // round.
        if (which == std::string_view::npos) {
            bytes += c; // a backslash of the text itself
            continue;
        }
        bytes += kBytes[which];
        ++i;
    }
    return bytes;
}

} // namespace tagskop::differential
