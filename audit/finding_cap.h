#pragma once

#include "audit/finding.h"

#include <array>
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

// Passes a file's findings on, at most Limit(fileSize) of them: one per 32
// bytes of the file and 4096 besides, which no real file comes near; a
// small file can still name tens of thousands of IFDs, each with its own
// findings. The rest are counted by severity, and at the end of the file one
// finding-limit says how many more there were, with the severity of the most
// severe among them.
class FileFindingBound final : public FindingSink {
public:
    static constexpr std::uint64_t kBytesPerFinding = 32;
    static constexpr std::uint64_t kBesides = 4096;
    static constexpr std::uint64_t Limit(std::uint64_t fileSize) { return fileSize / kBytesPerFinding + kBesides; }

    FileFindingBound(FindingSink& sink, std::uint64_t fileSize) : sink_(sink), limit_(Limit(fileSize)) {}

    void Report(Finding finding) override;
    // The file ends: the finding-limit, where findings were left out.
    void EndFile();

private:
    FindingSink& sink_;
    std::uint64_t limit_;
    std::uint64_t passed_ = 0;
    std::array<std::uint64_t, 3> leftOut_{}; // by severity
    std::uint64_t firstLeftOut_ = 0;         // the offset of the first finding left out
};

} // namespace tagskop::audit
