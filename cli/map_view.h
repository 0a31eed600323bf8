#pragma once

#include "cli/audit_path.h"

#include <string_view>

namespace tagskop {

class DumpOutput;

// A file's map as TSV: the column heading, one row per region and the
// coverage line ("coverage" TAB its parts).
void WriteMapTsv(DumpOutput& out, const PathAudit& audit);

// The members of a file's map object after its name: "size", "format",
// "byte_order", "regions", "coverage", "complete" and "error", and the
// object's close.
void WriteMapJson(DumpOutput& out, const PathAudit& audit);

} // namespace tagskop
