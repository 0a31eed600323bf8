#include "window/design_scale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tagskop {
namespace {

constexpr double kDesignDpi = 120.0;

} // namespace

int DesignScale::operator()(int designPixels) const
{
    return static_cast<int>(std::lround(designPixels * factor_));
}

void UseWholeDevicePixelRatios()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

DesignScale ScreenDesignScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return DesignScale(1.0);
    const double ratio = screen->devicePixelRatio();
    const double screenDpi = screen->logicalDotsPerInch() * ratio;
    // Widget pixels are device pixels divided by the ratio.
    return DesignScale(screenDpi / kDesignDpi / ratio);
}

} // namespace tagskop
