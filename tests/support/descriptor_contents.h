#pragma once

#include <string>

namespace tagskop::testing {

// Everything the file open on descriptor holds, read from its start whatever
// the descriptor's own position.
std::string DescriptorContents(int descriptor);

} // namespace tagskop::testing
