#pragma once

#include <string_view>

namespace tagskop {

// The name that begins each of the dump's messages.
inline constexpr std::string_view kDumpProgram = "tagskop-dump";

} // namespace tagskop
