#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

namespace tagskop {

// A file's last-write time as a --check --json report holds it, to the
// nanosecond: "2024-05-01T12:00:00.123456789Z"; none outside the years that
// the form can hold.
std::optional<std::string> ModifiedText(const struct stat& status);

} // namespace tagskop
