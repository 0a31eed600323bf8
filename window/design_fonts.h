#pragma once

namespace tagskop {

// The window is designed in "MS Sans Serif", "Arial", "Courier New" and
// "Verdana". Where a family is not installed, this program (and only it)
// takes a Debian font of the same kind of metrics in its place, instead of
// whatever fontconfig offers: its wide default cuts the grid's field names.
// Fonts made afterwards use the stand-ins; calling it again changes nothing.
void UseDesignFontStandIns();

} // namespace tagskop
