#pragma once

#include "analysis_state.h"
#include "analysis_table.h"
#include "byte_source.h"

#include <cstdint>
#include <string>

namespace tagskop {

inline constexpr std::int32_t kMaxDirectories = 16;

// One walk over the directory chain of an open file: it writes the title,
// header, directory, entry and next-directory rows and the status line.
class DirectoryWalk {
public:
    DirectoryWalk(ByteSource& file, AnalysisTable& table, AnalysisState& state);

    // False when the header test fails (the table is then cut to its title row).
    bool Run();

private:
    void ReadDirectory(std::uint64_t offset);
    void WriteRow(std::string_view section, std::string_view field, std::string_view value);
    void AddTagRow(std::size_t entryIndex);

    ByteSource& file_;
    AnalysisTable& table_;
    AnalysisState& state_;
    bool bigEndian_ = false;
    std::int32_t directoryCount_ = 0;
    std::uint32_t dataBlockCount_ = 0; // wraps at 32 bits, shown signed
};

// Analyses the file whose first 8 bytes are already in state.dirBlock.
bool AnalyseDirectories(ByteSource& file, AnalysisTable& table, AnalysisState& state);

} // namespace tagskop
