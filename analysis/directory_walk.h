#pragma once

#include "analysis/analysis_state.h"
#include "analysis/analysis_table.h"
#include "analysis/byte_order.h"
#include "analysis/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tagskop {

inline constexpr std::int32_t kMaxDirectories = 16;

// One walk over the directory chain of an open file: it writes the title,
// header, directory, entry and next-directory rows and the status line.
class DirectoryWalk {
public:
    // The chain is followed only to offsets below fileSize, the length of the
    // file in bytes. Quotients are shown with decimalSeparator, the same text
    // for the whole walk.
    DirectoryWalk(ByteSource& file, std::int64_t fileSize, AnalysisTable& table, AnalysisState& state,
                  std::string_view decimalSeparator);

    // Reads the file's header into the directory block and walks the chain.
    // False when the header test fails (the table is then cut to its title row).
    bool Run();

    // The value text of entry entryIndex (from 1) of the current directory:
    // at most maxShown values joined by " / " (with '/' as joint), a
    // SHORT pair shown whole as 1/3. Throws AnalysisError for a RATIONAL with
    // a zero denominator, and then returns no text at all.
    std::string FormatValue(std::size_t entryIndex, std::int32_t maxShown, char joint);

    // Value number element (from 1) of the entry, as a signed 32-bit number;
    // -1 for types and counts that have none, and for an element of which no
    // byte could be read.
    std::int32_t ReadFirstValue(std::size_t entryIndex, std::int32_t element);

private:
    void ReadDirectory(std::uint64_t offset);
    void WriteRow(std::string_view section, std::string_view field, std::string_view value);
    void AddTagRow(std::size_t entryIndex);
    // Grows the table by one row below the cursor, moves the cursor onto it,
    // writes the tag and the label and returns the row.
    std::int32_t AddLabelledRow(std::uint16_t tag, std::string_view label);

    ByteSource& file_;
    const std::int64_t fileSize_;
    AnalysisTable& table_;
    AnalysisState& state_;
    const std::string decimalSeparator_;
    ByteOrder byteOrder_ = ByteOrder::Little;
    std::int32_t directoryCount_ = 0;
    std::uint32_t dataBlockCount_ = 0; // wraps at 32 bits, shown signed
};

// Analyses an opened file of fileSize bytes: its header into state.dirBlock,
// then the walk.
bool AnalyseDirectories(ByteSource& file, std::int64_t fileSize, AnalysisTable& table, AnalysisState& state,
                        std::string_view decimalSeparator);

} // namespace tagskop
