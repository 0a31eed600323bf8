#pragma once

namespace tagskop {

// The window is laid out in pixels of a 120 pixels-per-inch screen; this maps
// those pixels to the pixels of the screen the program starts on.
class DesignScale {
public:
    // devicePixelsPerDesignPixel: the screen's pixels per inch against 120;
    // devicePixelRatio: Qt's device pixels per widget pixel.
    DesignScale(double devicePixelsPerDesignPixel, double devicePixelRatio)
        : deviceFactor_(devicePixelsPerDesignPixel), ratio_(devicePixelRatio)
    {
    }

    // Whole widget pixels, for the controls, their fonts and the grid: so a
    // one-pixel line stays one widget pixel and rows keep one height.
    int operator()(int designPixels) const;
    // Design pixels made whole device pixels, then widget pixels: the window's
    // own size, which Qt can set only in whole widget pixels.
    int WindowPixels(int designPixels) const;
    // Device pixels in widget pixels, rounded: the window's place.
    int FromDevicePixels(int devicePixels) const;

private:
    double deviceFactor_;
    double ratio_;
};

// Keeps Qt's device pixel ratio a whole number (1 up to 1.75 times the
// baseline, then 2, ...), so that a one-pixel line stays one pixel and rows
// keep one height; the remaining scale is ours. Must run before the
// application object exists.
void UseWholeDevicePixelRatios();

// The primary screen's pixels per inch (its logical DPI times its device pixel
// ratio) against the design's 120.
DesignScale ScreenDesignScale();

} // namespace tagskop
