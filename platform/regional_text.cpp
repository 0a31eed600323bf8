#include "platform/regional_text.h"

#include <array>
#include <clocale>
#include <langinfo.h>

namespace tagskop {
namespace {

std::string FormatTime(const char* format, const std::tm& when)
{
    std::array<char, 256> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), format, &when);
    return std::string(text.data(), length);
}

} // namespace

std::string DateTimeText(const FatDateTime& when)
{
    std::tm fields{};
    fields.tm_year = when.year - 1900;
    fields.tm_mon = when.month - 1;
    fields.tm_mday = when.day;
    fields.tm_hour = when.hour;
    fields.tm_min = when.minute;
    fields.tm_sec = when.second;
    // Weekday and day of the year, for formats that name them.
    std::tm normalised = fields;
    if (::timegm(&normalised) != -1) {
        fields.tm_wday = normalised.tm_wday;
        fields.tm_yday = normalised.tm_yday;
    }

    std::string text = FormatTime(::nl_langinfo(D_FMT), fields);
    if (when.hour != 0 || when.minute != 0 || when.second != 0)
        text += " " + FormatTime(::nl_langinfo(T_FMT), fields);
    return text;
}

std::string DecimalSeparator()
{
    const char* separator = std::localeconv()->decimal_point;
    if (separator == nullptr || *separator == '\0')
        return ".";
    return separator;
}

} // namespace tagskop
