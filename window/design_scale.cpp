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

DesignScale ScreenDesignScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return DesignScale(screen ? screen->logicalDotsPerInch() / kDesignDpi : 1.0);
}

} // namespace tagskop
