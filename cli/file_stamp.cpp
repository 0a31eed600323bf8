#include "cli/file_stamp.h"

#include "cli/utc_time_text.h"

#include <cstdio>

namespace tagskop {

std::optional<std::string> ModifiedText(const struct stat& status)
{
    std::optional<std::string> text = UtcTimeText(status.st_mtim.tv_sec);
    if (!text)
        return std::nullopt;
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%09ld", static_cast<long>(status.st_mtim.tv_nsec % 1000000000));
    text->insert(text->size() - 1, fraction);
    return text;
}

} // namespace tagskop
