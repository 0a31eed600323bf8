#pragma once

#include "audit/finding.h"
#include "cli/file_record.h"
#include "cli/finding_filter.h"
#include "decode/block_tally.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagskop {

class StructurePrinter;

// Writes a file's findings as they are made, after its name, and counts them
// by severity: one record per finding (offset, severity, id, path, tag,
// text; the TSV under a column heading), then the summary (the TSV's
// "summary" TAB "errors N" TAB "warnings N" TAB "notes N" TAB "profiles
// NAME,NAME", or "-" for none, for a file that was opened), the profiles
// met (a JSON list) and the file's error (JSON).
// Where its blocks were decoded, a record per image IFD comes before the
// summary ("blocks" TAB PATH TAB "decoded N" TAB "failed N" TAB
// "not_decodable N"). Only the findings that filter allows are written and
// counted; record tallies them.
class FindingWriter final : public audit::FindingSink {
public:
    FindingWriter(StructurePrinter& printer, const FindingFilter& filter, FileRecord& record);

    void Report(audit::Finding finding) override;
    // After the file's last finding; failure: why it was not read, or empty;
    // profiles: the names of what it meets; blocks: what decoding made of
    // each IFD's blocks, where they were decoded.
    void End(bool opened, const std::string& failure, const std::vector<std::string>& profiles,
             const std::vector<decode::IfdBlockTally>* blocks = nullptr);

    std::uint64_t Count(audit::Severity severity) const { return record_.counts[static_cast<std::size_t>(severity)]; }

private:
    StructurePrinter& printer_;
    const FindingFilter& filter_;
    FileRecord& record_;
};

} // namespace tagskop
