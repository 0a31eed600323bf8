#pragma once

#include <optional>
#include <string>

namespace tagskop {

class DumpFormat;
class DumpOutput;
class DumpTable;

// Analyses path, the index-th FILE of the run (from 0), as a freshly started
// window would and writes its block to out in format: facts, table and status
// line. When the file is not walked to its status line, what was produced is
// written out and "tagskop-dump: FILE: TEXT" goes to stderr. table serves one
// file after another. Returns true when the walk reached its status line.
// Dates follow the time-zone rules taken at the start of the run
// (TakeTimeZoneRules).
std::optional<std::string> DumpFile(const std::string& path, int index, const DumpFormat& format, DumpTable& table,
                                    DumpOutput& out);

} // namespace tagskop
