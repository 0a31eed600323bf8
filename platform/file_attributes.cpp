#include "platform/file_attributes.h"

namespace tagskop {

std::string FlagsText(std::string_view name, const std::optional<struct stat>& status)
{
    std::string flags = "--------";
    if (!status)
        return flags;
    const mode_t mode = status->st_mode;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        flags[2] = 'J';
    if (S_ISREG(mode))
        flags[3] = 'A';
    if (S_ISFIFO(mode) || S_ISSOCK(mode))
        flags[5] = 'S';
    if (name.starts_with('.'))
        flags[6] = 'H';
    if ((mode & 0222) == 0)
        flags[7] = 'R';
    return flags;
}

} // namespace tagskop
