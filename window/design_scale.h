#pragma once

namespace tagskop {

// The window is laid out in pixels of a 120 pixels-per-inch screen; this maps
// those pixels to the widget pixels of the screen the program starts on.
class DesignScale {
public:
    explicit DesignScale(double factor) : factor_(factor) {}

    int operator()(int designPixels) const;

private:
    double factor_;
};

// Keeps Qt's device pixel ratio a whole number (1 up to 1.75 times the
// baseline, then 2, ...), so that a one-pixel line stays one pixel and rows
// keep one height; the remaining scale is ours. Must run before the
// application object exists.
void UseWholeDevicePixelRatios();

// The primary screen's pixels per inch (its logical DPI times its device pixel
// ratio) against the design's 120, in widget pixels.
DesignScale ScreenDesignScale();

} // namespace tagskop
