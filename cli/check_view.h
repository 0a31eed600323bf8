#pragma once

#include "audit/finding.h"

#include <array>
#include <cstdint>
#include <string>

namespace tagskop {

class DumpOutput;

// Writes a file's findings as they are made, TSV or the members of its JSON
// object after the name, and counts them by severity.
//   TSV: the column heading (offset, severity, id, path, tag, text), one row
//        per finding and "summary" TAB "errors N" TAB "warnings N" TAB
//        "notes N", for a file that was opened.
//   JSON: "findings": [{"offset", "severity", "id", "path", "tag", "text"}],
//        "summary": {"errors", "warnings", "notes"}, "error", and the close.
class FindingWriter final : public audit::FindingSink {
public:
    FindingWriter(DumpOutput& out, bool json);

    void Report(audit::Finding finding) override;
    // After the file's last finding; failure: why it was not read, or empty.
    void End(bool opened, const std::string& failure);

    std::uint64_t Count(audit::Severity severity) const { return counts_[static_cast<std::size_t>(severity)]; }

private:
    void Start();

    DumpOutput& out_;
    bool json_;
    bool started_ = false;
    std::array<std::uint64_t, 3> counts_{};
};

} // namespace tagskop
