#pragma once

#include "audit/finding.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tagskop::audit {

// Passes a file's findings on, at most kMaxPerId of one id per IFD (per file
// for those of no IFD); after them, once the IFD or the file ends, one
// finding of that id and its severity that says how many more there were.
// While the structure is read, depth first, an IFD's findings end when one
// comes of an IFD that is neither it nor below it; the layout's, in file
// order, end with the file. Memory stays within the IFDs of one path and,
// for the layout, the map's owners.
class FindingCap final : public FindingSink {
public:
    static constexpr std::uint64_t kMaxPerId = 100;

    explicit FindingCap(FindingSink& sink) : sink_(sink) {}

    void Report(Finding finding) override;
    // The structure is read: its IFDs' findings end, and those of the layout follow.
    void EndStructure();
    // The file ends: every IFD's findings and the file's own end.
    void EndFile();

private:
    struct Tally {
        FindingId id;
        std::uint64_t count = 0;
        std::uint64_t firstLeftOut = 0; // the offset of the first finding not passed on
    };
    struct Scope {
        std::string path;
        std::vector<Tally> tallies;
    };

    Scope& ScopeOf(const std::string& path);
    void Close(Scope& scope);

    FindingSink& sink_;
    Scope file_;
    // While the structure is read: the IFD of the last finding and the IFDs
    // above it; for the layout: every IFD of a finding, found by its path.
    std::vector<Scope> open_;
    std::unordered_map<std::string, std::size_t> layoutScopes_;
    bool layout_ = false;
};

} // namespace tagskop::audit
