#pragma once

#include "cli/audit_path.h"

namespace tagskop {

class StructurePrinter;

// A file's map after its name: its size, format and byte order (JSON), one
// record per region in file order (the TSV under a column heading), the
// coverage, whether the map is complete (JSON) and the file's error (JSON).
void WriteMap(StructurePrinter& printer, const PathAudit& audit);

} // namespace tagskop
