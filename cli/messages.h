#pragma once

#include <string_view>

namespace tagskop {

// Writes text whole to the descriptor, through write(2) and without stdio or
// iostream; false when a write failed.
bool WriteAll(int descriptor, std::string_view text);

// "tagskop-dump: " text and a newline on stderr.
void WriteMessage(std::string_view text);

} // namespace tagskop
