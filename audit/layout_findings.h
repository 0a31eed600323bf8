#pragma once

#include "audit/byte_map.h"
#include "audit/finding.h"

namespace tagskop::audit {

// The findings of a file's layout, from its map: each range that overlaps an
// earlier one or takes the same bytes as a range of another kind (overlap),
// each range referenced more than once by one kind (shared-range), the bytes
// that no structure references beyond pad bytes (unreferenced-bytes, once
// for the file).
void ReportLayout(const ByteMap& map, FindingSink& sink);

} // namespace tagskop::audit
