#pragma once

#include <string>
#include <string_view>

namespace tagskop {

struct PathParts {
    std::string folder; // up to and including the last "/", empty without one
    std::string name;   // the rest
};

PathParts SplitPath(std::string_view path);

// A relative path completed by the folder it is relative to, as a file dialog
// hands over full paths; a full path, an empty one or an unknown folder leaves
// it as it is. The bytes are kept: nothing is decoded or tidied.
std::string FullPath(std::string_view path, std::string_view currentFolder);

// The process's current folder, empty when it cannot be named (removed, or
// out of reach).
std::string CurrentFolder();

} // namespace tagskop
