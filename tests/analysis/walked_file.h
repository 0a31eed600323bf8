#pragma once

#include "analysis/directory_walk.h"
#include "analysis/memory_source.h"
#include "analysis/memory_table.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tagskop::testing {

// A built file walked the way the intake walks it. The walk stays alive, so
// its value routines can be asked about the entries of the last directory.
class WalkedFile {
public:
    explicit WalkedFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    WalkedFile(const WalkedFile&) = delete;
    WalkedFile& operator=(const WalkedFile&) = delete;

    bool Run() { return walk_.Run(); }
    DirectoryWalk& Walk() { return walk_; }
    MemoryTable& Table() { return table_; }
    const AnalysisState& State() const { return state_; }

private:
    std::vector<std::uint8_t> bytes_;
    MemorySource source_{bytes_};
    MemoryTable table_;
    AnalysisState state_;
    DirectoryWalk walk_{source_, static_cast<std::int64_t>(bytes_.size()), table_, state_, "."};
};

} // namespace tagskop::testing
