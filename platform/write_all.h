#pragma once

#include <string_view>

namespace tagskop {

// Writes text whole to the descriptor through write(2), without stdio or
// iostream, going on after an interrupted call; false when a write failed
// (errno tells why).
bool WriteAll(int descriptor, std::string_view text);

} // namespace tagskop
