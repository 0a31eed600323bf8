#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace tagskop {

// Eight characters "--JA-SHR": J device, A regular file, S FIFO or socket,
// H name beginning with ".", R no write permission bit. "--------" when the
// path could not be queried.
std::string FlagsText(std::string_view name, const std::optional<struct stat>& status);

} // namespace tagskop
