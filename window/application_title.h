#pragma once

namespace tagskop {

// The window caption, the application's name and the error box's caption.
inline constexpr char kApplicationTitle[] = "Tagskop";

} // namespace tagskop
