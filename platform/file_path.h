#pragma once

#include <string>
#include <string_view>

namespace tagskop {

struct PathParts {
    std::string folder; // up to and including the last "/", empty without one
    std::string name;   // the rest
};

PathParts SplitPath(std::string_view path);

} // namespace tagskop
