#pragma once

#include "anatomy/structure.h"
#include "audit/audit_context.h"

namespace tagskop::audit {

// The findings of an image IFD's GeoTIFF tags. Of its GeoKeyDirectory:
// geokey-version (a version or key revision other than 1), geokey-count
// (NumberOfKeys beyond the directory's SHORTs), geokey-unsorted (once, at the
// first key that does not ascend), geokey-location (a location other than
// 0, GeoDoubleParams and GeoAsciiParams), geokey-inline-count (location 0
// with a count other than 1) and geokey-range (values beyond the params tag
// or without one). Of the model tags: model-tag-count (ModelTiepoint not a
// multiple of 6, ModelPixelScale not 3, ModelTransformation not 16 values)
// and model-tags-conflict (ModelTransformation beside ModelPixelScale).
void CheckGeoKeys(AuditContext& context, const anatomy::Ifd& ifd);

} // namespace tagskop::audit
