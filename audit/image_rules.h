#pragma once

#include "anatomy/structure.h"
#include "audit/audit_context.h"

namespace tagskop::audit {

// The rules of TIFF 6.0 for an image IFD (of the main chain or a SubIFD),
// each fault once with its own id: the tags an image needs, how it is
// stored (strips or tiles, their count against the grid, the sizes of
// uncompressed blocks, tile sizes), its samples and colours against the
// photometric interpretation, the ColorMap, the values the enumerated tags
// may take, old forms the standard replaced. In image and EXIF IFDs alike,
// the form of the dates. Other IFDs have none of these rules.
void CheckImageRules(AuditContext& context, const anatomy::Ifd& ifd);

} // namespace tagskop::audit
