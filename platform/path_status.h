#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

namespace tagskop {

// What the file system says of a path (following links); nothing when it
// cannot be asked. One query serves the flags and the date.
std::optional<struct stat> QueryPath(const std::string& path);

} // namespace tagskop
