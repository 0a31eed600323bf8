#pragma once

#include <string_view>

namespace tagskop {

// "tagskop-dump: " text and a newline on stderr.
void WriteMessage(std::string_view text);

} // namespace tagskop
