/*
 * Converts design pixels laid out at 120 DPI into the pixels of the primary screen, rounding to
 * whole pixels so that lines and rows keep exact sizes.
 */
#include "window/design_scale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tagskop {
namespace {

constexpr double kDesignDpi = 120.0;

int Rounded(double pixels)
{
    return static_cast<int>(std::lround(pixels));
}

} // namespace

int DesignScale::operator()(int designPixels) const
{
    // Example: 874 at a factor of 0.8 and ratio 1 gives 699.2, rounded to 699.
    return Rounded(designPixels * deviceFactor_ / ratio_);
}

int DesignScale::WindowPixels(int designPixels) const
{
    // Rounds in device pixels first: 874 at a factor of 1.4 is 1223.6, made 1224, then halved at
    // ratio 2 to 612.
    return FromDevicePixels(Rounded(designPixels * deviceFactor_));
}

int DesignScale::FromDevicePixels(int devicePixels) const
{
    return Rounded(devicePixels / ratio_);
}

void UseWholeDevicePixelRatios()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

DesignScale ScreenDesignScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, design pixels pass through unchanged.
    if (!screen)
        return DesignScale(1.0, 1.0);
    const double ratio = screen->devicePixelRatio();
    return DesignScale(screen->logicalDotsPerInch() * ratio / kDesignDpi, ratio);
}

} // namespace tagskop
