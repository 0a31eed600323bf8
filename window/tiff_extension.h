#pragma once

#include <QString>

namespace tagskop {

// The test a dropped file must pass to be analysed: its extension (from the
// last "." of the name behind the last "/"), upper-cased, is ".TIF" or ".TIFF".
bool PassesExtensionTest(const QString& path);

} // namespace tagskop
