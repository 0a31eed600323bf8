#pragma once

namespace tagskop {

// The window is laid out in pixels of a 120 pixels-per-inch screen; this maps
// those pixels to the screen the program starts on.
class DesignScale {
public:
    explicit DesignScale(double factor) : factor_(factor) {}

    int operator()(int designPixels) const;

private:
    double factor_;
};

// The primary screen's logical DPI against the design's 120.
DesignScale ScreenDesignScale();

} // namespace tagskop
