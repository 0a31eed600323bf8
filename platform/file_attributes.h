#pragma once

#include <string>

namespace tagskop {

// Eight characters "--JA-SHR": J device, A regular file, S FIFO or socket,
// H name beginning with ".", R no write permission bit. "--------" when the
// path cannot be queried.
std::string FlagsText(const std::string& path);

} // namespace tagskop
