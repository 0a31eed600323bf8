#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::differential {

// A labelled row: column 1 and column 2 as tagskop-dump prints them (escaped).
struct LabelledRow {
    std::string label;
    std::string value;
};

// An entry row "TTTT\tTyp/Anz\tTYPE/COUNT" and the labelled row below it.
struct OurEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::int32_t count = 0;
    std::optional<LabelledRow> labelled;
};

struct OurDirectory {
    std::uint32_t entryCount = 0; // "IFD\tAnz.Tags\tN"
    std::vector<OurEntry> entries;
    std::optional<std::uint32_t> next; // "IFD\tAdr IFDx\tHEX"; none when an error ended the walk here
};

// One file's block of tagskop-dump output, and its error line.
struct OurListing {
    bool headerValid = false; // a "Hdr I" or "Hdr M" row
    bool bigEndian = false;
    std::uint32_t firstOffset = 0;
    std::vector<OurDirectory> directories;
    std::string status; // the text after "Status\t"
    std::string error;  // what the dump reported on stderr for this file, "" for none
};

// Parses one file's block; nullopt when a row does not have the form the
// dump gives it.
std::optional<OurListing> ParseDump(std::string_view block);

// Splits the output of one dump run over files into one block per file, in
// their order; nullopt when the "==> FILE <==" headers, which the dump
// writes for more than one file, do not match them.
std::optional<std::vector<std::string>> DumpBlocks(std::string_view out, const std::vector<std::string>& files);

// The error text that the dump printed for file ("tagskop-dump: FILE: TEXT").
std::string DumpError(std::string_view err, std::string_view file);

} // namespace tagskop::differential
