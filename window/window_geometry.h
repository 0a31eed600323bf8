#pragma once

#include <QRect>

namespace tagskop {

class DesignScale;

// Where the window opens, frame included, in widget pixels: at 133,80 device
// pixels, 874 x 641 design pixels large in whole device pixels. Where that is
// wider or higher than the screen's available area, the window takes the
// area's width or height from its edge.
QRect DesignedOuterGeometry(const DesignScale& scale, const QRect& available);

} // namespace tagskop
