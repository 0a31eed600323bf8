#pragma once

#include <iosfwd>
#include <string>

namespace tagskop {

class DumpOutput;
class DumpTable;

// Analyses path as a freshly started window would and prints its facts, table
// and status line to out; an error that ends the analysis goes to err, after
// what was produced so far has been written out. table is reset first and
// serves one file after another. Returns true when the walk reached its
// status line. Dates follow the time-zone rules taken at the start of the run
// (TakeTimeZoneRules).
bool DumpFile(const std::string& path, DumpTable& table, DumpOutput& out, std::ostream& err);

} // namespace tagskop
