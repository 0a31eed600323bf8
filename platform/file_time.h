#pragma once

#include <ctime>
#include <optional>
#include <sys/stat.h>

namespace tagskop {

// A local date and time in the form a FAT directory entry can hold:
// years 1980 to 2107, seconds in steps of two.
struct FatDateTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// When the time-zone rules are taken from the system. A long-running program
// takes them at each conversion, so that a change of zone or of its rules
// shows at once; a short run takes them once, at its start, with
// TakeTimeZoneRules, and spares each file the look at the zone file.
enum class TimeZoneRules {
    TakenAtEachConversion,
    TakenAtStart,
};

// Takes the time-zone rules in force now, for the conversions of a short run.
void TakeTimeZoneRules();

// The time converted to local time and reduced to the FAT form; nothing when
// the FAT form cannot hold it.
std::optional<FatDateTime> ToFatDateTime(std::time_t time, TimeZoneRules rules);

// The last-write time of a path's file; nothing for a path that could not be
// queried, a folder, or a time outside the FAT range.
std::optional<FatDateTime> LastWriteTime(const std::optional<struct stat>& status, TimeZoneRules rules);

} // namespace tagskop
