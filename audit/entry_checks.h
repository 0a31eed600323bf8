#pragma once

#include "anatomy/structure.h"
#include "audit/audit_context.h"

namespace tagskop::audit {

// The findings of one IFD's entries: their order (tags-unsorted, once for
// the IFD, at the first entry out of order; duplicate-tag for each repeat),
// their types and counts against the tags' rules (unknown-type,
// unexpected-type, unexpected-count, count-overflow), their value areas
// (values-past-end, values-odd-offset) and their values: ASCII without a
// closing NUL or beyond 7 bits, rationals with a denominator of 0.
void CheckEntries(AuditContext& context, const anatomy::Ifd& ifd);

} // namespace tagskop::audit
