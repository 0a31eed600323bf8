#include "file_time.h"

#include <sys/stat.h>

namespace tagskop {

std::optional<FatDateTime> ToFatDateTime(std::time_t time)
{
    ::tzset();
    std::tm local {};
    if (::localtime_r(&time, &local) == nullptr)
        return std::nullopt;
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return std::nullopt;
    return FatDateTime {year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec / 2 * 2};
}

std::optional<FatDateTime> LastWriteTime(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return std::nullopt;
    return ToFatDateTime(info.st_mtime);
}

} // namespace tagskop
