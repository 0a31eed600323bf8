#pragma once

#include "cli/file_record.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tagskop {

// What a line of a --check --json report says of its file.
struct ReportEntry {
    std::string name; // as given: from name_bytes where the name is not UTF-8
    std::optional<std::uint64_t> size;
    std::optional<std::string> modified;
    FileRecord record;
};

// The longest line of a report that is read: a file's findings stay far
// below it, as their number is bounded per file.
inline constexpr std::size_t kMaxReportLine = std::size_t{64} << 20;

// The entry of one line; false for a line that is not a file's object of a
// --check --json report (a run's summary is not one either).
bool ReadReportEntry(std::string_view line, ReportEntry& entry);

// Whether a line is a run's summary, which a report may hold after its files.
bool IsRunSummary(std::string_view line);

// Reads the report at path ("-" for standard input) line by line, handing
// each file's entry to take. A last line without its newline (a run that was
// stopped) is left out. A line that is neither a file's entry nor a run's
// summary, a line longer than kMaxReportLine and a failed read are messages
// "tagskop-dump: REPORT...". Returns whether the report was read without
// one; wholeLines, where given, receives the bytes up to the end of its last
// whole line.
bool ReadReport(const std::string& path, const std::function<void(const ReportEntry&)>& take,
                std::uint64_t* wholeLines = nullptr);

} // namespace tagskop
