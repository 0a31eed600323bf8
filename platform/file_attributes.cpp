#include "file_attributes.h"

#include "file_path.h"

#include <sys/stat.h>

namespace tagskop {

std::string FlagsText(const std::string& path)
{
    std::string flags = "--------";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return flags;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        flags[2] = 'J';
    if (S_ISREG(info.st_mode))
        flags[3] = 'A';
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        flags[5] = 'S';
    if (SplitPath(path).name.starts_with('.'))
        flags[6] = 'H';
    if ((info.st_mode & 0222) == 0)
        flags[7] = 'R';
    return flags;
}

} // namespace tagskop
