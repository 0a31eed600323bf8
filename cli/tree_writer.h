#pragma once

#include "anatomy/entry_meaning.h"
#include "anatomy/entry_values.h"
#include "anatomy/structure.h"
#include "anatomy/value_cursor.h"
#include "cli/tree_selection.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop {

class StructurePrinter;

// What the tree view knows of a file besides its structure.
struct TreeFileFacts {
    std::string_view name;              // as given
    std::optional<std::uint64_t> size;  // when the file was opened
    std::optional<std::time_t> written; // last-write time, when the path could be queried
};

// What the tree prints of a file at most, so that its output grows with the
// file's size whatever the file declares: entries that share one value area
// or IFDs that overlap are read again and again, but printed only so far.
struct TreeBounds {
    // Bytes of value areas read: 8 per byte of the file and 64 KiB, so that
    // every value of a real file stays within, and a file whose entries
    // share value areas costs so much and no more.
    static std::uint64_t ValueBytes(std::uint64_t fileSize);
    // IFDs, entries and links printed: one per 8 bytes of the file and 1,024
    // (an entry takes 12 bytes, an IFD 6 and a link's offset 4 or more).
    static std::uint64_t Records(std::uint64_t fileSize);
};

// Writes the tree view of one file after another through a printer: the
// structure as the reader hands it on, read from file, and around it the
// file's start and end. Begin and End frame each file; the reader's calls
// come between. Each entry has its values and their meaning, from the
// values read.
class TreeWriter final : public anatomy::StructureVisitor {
public:
    TreeWriter(StructurePrinter& printer, TreeSettings settings);

    // file serves the values of the entries; it must outlive the file's End.
    void Begin(const TreeFileFacts& facts, int index, ByteSource* file);
    // error: why the file was not read, or nullptr.
    void End(const std::string* error);
    // The sentence for an IFD that the settings ask for and the file read
    // has not; nullopt where none was asked for or it was met.
    std::optional<std::string> MissingIfd() const;

    void OnHeader(const anatomy::StructureHeader& header) override;
    void OnLink(const anatomy::IfdLink& link, anatomy::LinkOutcome outcome) override;
    void OnIfd(const anatomy::Ifd& ifd) override;

private:
    void WriteFacts(const anatomy::StructureHeader* header);
    void WriteEntry(const anatomy::Ifd& ifd, const anatomy::Entry& entry, const anatomy::IfdReferences& references);
    // Whether the settings print the IFD, and of it the entry.
    bool Shows(const anatomy::Ifd& ifd) const;
    bool Shows(const anatomy::Ifd& ifd, const anatomy::Entry& entry) const;
    // Takes one record from the budget; false once it is spent.
    bool TakeRecord();
    void Reach(std::string_view bound);

    StructurePrinter& printer_;
    TreeSettings settings_;
    ByteSource* file_ = nullptr;
    TreeFileFacts facts_;
    std::uint64_t size_ = 0;
    anatomy::StructureHeader header_{};
    bool factsWritten_ = false;
    anatomy::ReadBudget budget_; // of the value areas
    std::uint64_t recordsLeft_ = 0;
    std::vector<std::string_view> reached_; // the bounds reached, in the order met
    bool ifdMet_ = false;                   // the IFD the settings ask for was read
    std::string meaning_;                   // of the entry being written
    std::string escapedPath_;               // of the IFD being written, for the TSV
    anatomy::EntryValues values_;           // of the entry written, its storage reused
};

} // namespace tagskop
