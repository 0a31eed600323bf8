#pragma once

#include "audit/byte_map.h"
#include "audit/finding.h"

namespace tagskop::audit {

// The findings of a file's layout, from its map's flags: one overlap for each
// run of ranges that overlap one another, at the second of them; one
// shared-range for each range referenced more than once by one kind; the
// bytes that no structure references beyond pad bytes (unreferenced-bytes,
// once for the file).
void ReportLayout(const ByteMap& map, FindingSink& sink);

} // namespace tagskop::audit
