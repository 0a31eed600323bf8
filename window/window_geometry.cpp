/*
 * Places the window at its design position and size, clipped to the available screen area.
 */
#include "window/window_geometry.h"

#include "window/design_scale.h"

namespace tagskop {
namespace {

constexpr int kDeviceLeft = 133;
constexpr int kDeviceTop = 80;
constexpr int kDesignWidth = 874;
constexpr int kDesignHeight = 641;

} // namespace

QRect DesignedOuterGeometry(const DesignScale& scale, const QRect& available)
{
    QRect outer(scale.FromDevicePixels(kDeviceLeft), scale.FromDevicePixels(kDeviceTop),
                scale.WindowPixels(kDesignWidth), scale.WindowPixels(kDesignHeight));
    // An empty area, as when no screen is known, clips nothing.
    if (available.isEmpty())
        return outer;
    // Too wide, the window moves to the area's left edge and takes its width.
    if (outer.width() > available.width()) {
        outer.setLeft(available.left());
        outer.setWidth(available.width());
    }
    if (outer.height() > available.height()) {
        outer.setTop(available.top());
        outer.setHeight(available.height());
    }
    return outer;
}

} // namespace tagskop
