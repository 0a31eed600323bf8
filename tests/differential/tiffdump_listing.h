#pragma once

#include "tests/differential/entry_head.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::differential {

// One entry line of tiffdump: "NAME (TAG) TYPENAME (TYPE) COUNT<VALUES>".
struct ReferenceEntry : EntryHead {
    std::string values; // as printed between < and >, without the " ..." of a list cut short
};

struct ReferenceDirectory {
    std::uint64_t offset = 0;
    std::uint64_t next = 0;
    std::vector<ReferenceEntry> entries;
};

// What tiffdump reports of one file: its standard output parsed, and the
// complaints on its standard error that explain where it stopped.
struct ReferenceListing {
    bool tiff = false; // a valid magic number
    bool bigEndian = false;
    bool bigTiff = false;
    std::vector<ReferenceDirectory> directories;
    bool cycleDetected = false;
    bool emptyDirectoryRefused = false;
    bool countUnreadable = false; // a directory's entry count lies past the end of the file
    // Entries announced by a directory that ends before the file does, keyed
    // by the directory's offset.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> cutDirectories;
    std::vector<std::uint16_t> unreadValueTags; // value areas tiffdump could not read
};

// Parses the output of `tiffdump -m N FILE` for one file; nullopt when a line
// does not have the form tiffdump gives it.
std::optional<ReferenceListing> ParseTiffdump(std::string_view out, std::string_view err);

// The values of an entry as tiffdump prints them, split at the spaces; for
// RATIONAL, "Nan (A/B)" stays one item.
std::vector<std::string> ValueItems(const ReferenceEntry& entry);

// The bytes of an ASCII entry: tiffdump's escapes (\0 \t \n \r \b \v \ooo)
// turned back into the bytes they stand for.
std::string AsciiBytes(std::string_view printed);

} // namespace tagskop::differential
