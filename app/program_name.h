#pragma once

#include <string_view>

namespace tagskop {

// The name that begins each of tagskop's messages.
inline constexpr std::string_view kWindowProgram = "tagskop";

} // namespace tagskop
