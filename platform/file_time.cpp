#include "platform/file_time.h"

namespace tagskop {

void TakeTimeZoneRules()
{
    ::tzset();
}

std::optional<FatDateTime> ToFatDateTime(std::time_t time, TimeZoneRules rules)
{
    if (rules == TimeZoneRules::TakenAtEachConversion)
        ::tzset();
    std::tm local{};
    if (::localtime_r(&time, &local) == nullptr)
        return std::nullopt;
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return std::nullopt;
    return FatDateTime{year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec / 2 * 2};
}

std::optional<FatDateTime> LastWriteTime(const std::optional<struct stat>& status, TimeZoneRules rules)
{
    if (!status || S_ISDIR(status->st_mode))
        return std::nullopt;
    return ToFatDateTime(status->st_mtime, rules);
}

} // namespace tagskop
