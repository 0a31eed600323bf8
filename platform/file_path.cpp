#include "platform/file_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tagskop {

PathParts SplitPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {std::string(), std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

std::string FullPath(std::string_view path, std::string_view currentFolder)
{
    if (path.empty() || path.front() == '/' || currentFolder.empty())
        return std::string(path);
    std::string full(currentFolder);
    if (full.back() != '/')
        full += '/';
    full += path;
    return full;
}

std::string CurrentFolder()
{
    // Grows the buffer while the name does not fit; folder names beyond 1 MiB
    // are not taken.
    for (std::size_t size = 4096; size <= (std::size_t{1} << 20); size *= 2) {
        std::vector<char> buffer(size);
        if (::getcwd(buffer.data(), buffer.size()))
            return std::string(buffer.data());
        if (errno != ERANGE)
            return {};
    }
    return {};
}

} // namespace tagskop
