#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace tagskop {

// time as UTC in ISO 8601, "2004-12-24T12:45:11Z", for any time the system
// can convert (1970 and before included); nothing where it cannot.
std::optional<std::string> UtcTimeText(std::time_t time);

} // namespace tagskop
