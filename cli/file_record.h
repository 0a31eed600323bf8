#pragma once

#include "audit/finding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tagskop {

// The findings of one id and severity in a file (a finding-limit's severity
// is that of what it stands for, so one id may come with two severities).
struct FindingTally {
    std::string id;
    audit::Severity severity;
    std::uint64_t count;
};

// What a run's summary takes of one file: from the view that read it, or
// from its line in an earlier --check --json report.
struct FileRecord {
    std::string failure;                   // why the file was not read; empty when it was
    bool checked = false;                  // its findings were written and counted (--check)
    std::array<std::uint64_t, 3> counts{}; // of the findings written, by severity
    std::vector<FindingTally> findings;    // in the order first met
    std::optional<std::string> writer;     // the Software text of IFD0, where read

    // Counts one finding of id and severity.
    void Tally(std::string_view id, audit::Severity severity)
    {
        ++counts[static_cast<std::size_t>(severity)];
        for (FindingTally& tally : findings) {
            if (tally.id == id && tally.severity == severity) {
                ++tally.count;
                return;
            }
        }
        findings.push_back({std::string(id), severity, 1});
    }
};

} // namespace tagskop
