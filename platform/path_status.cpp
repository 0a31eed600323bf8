#include "platform/path_status.h"

namespace tagskop {

std::optional<struct stat> QueryPath(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

} // namespace tagskop
