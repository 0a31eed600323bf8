#include "cli/utc_time_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

namespace tagskop {
namespace {

struct UtcFields {
    std::int64_t year;
    int month, day, hour, minute, second;
};

// The calendar's fields of a time, reckoned here rather than by gmtime_r,
// which reads the time zone's file at its first use though UTC needs none.
// Days are counted in eras of 400 years (146,097 days) from 1 March 0, so that
// the leap day ends a year.
UtcFields FieldsOf(std::int64_t time)
{
    constexpr std::int64_t kSecondsPerDay = 86'400;
    std::int64_t days = time / kSecondsPerDay;
    std::int64_t seconds = time % kSecondsPerDay;
    if (seconds < 0) {
        seconds += kSecondsPerDay;
        --days;
    }
    days += 719'468; // 1970-01-01 counted from 0000-03-01
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    UtcFields fields{};
    fields.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    fields.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    fields.year = yearOfEra + era * 400 + (fields.month <= 2 ? 1 : 0);
    fields.hour = static_cast<int>(seconds / 3'600);
    fields.minute = static_cast<int>(seconds / 60 % 60);
    fields.second = static_cast<int>(seconds % 60);
    return fields;
}

// Two digits and the character after them.
char* PutTwoDigits(char* at, int value, char after)
{
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
    at[2] = after;
    return at + 3;
}

} // namespace

std::optional<std::string> UtcTimeText(std::time_t time)
{
    const UtcFields utc = FieldsOf(static_cast<std::int64_t>(time));
    // The times whose year a struct tm holds, as the system converts them.
    if (utc.year - 1900 > INT_MAX || utc.year - 1900 < INT_MIN)
        return std::nullopt;
    // The year in four places at least, a minus sign taking one of them.
    char text[32];
    char* at = text;
    if (utc.year < 0)
        *at++ = '-';
    const std::uint64_t year = utc.year < 0 ? static_cast<std::uint64_t>(-utc.year) : static_cast<std::uint64_t>(utc.year);
    char digits[20];
    char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, year).ptr;
    const auto length = static_cast<std::size_t>(digitsEnd - digits);
    for (std::size_t width = utc.year < 0 ? 3 : 4; width > length; --width)
        *at++ = '0';
    at = std::copy(digits, digitsEnd, at);
    *at++ = '-';
    at = PutTwoDigits(at, utc.month, '-');
    at = PutTwoDigits(at, utc.day, 'T');
    at = PutTwoDigits(at, utc.hour, ':');
    at = PutTwoDigits(at, utc.minute, ':');
    at = PutTwoDigits(at, utc.second, 'Z');
    return std::string(text, at);
}

} // namespace tagskop
