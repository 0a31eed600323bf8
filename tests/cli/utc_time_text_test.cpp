// The tree's times as UTC in ISO 8601, over the calendar's edges: leap days,
// centuries, years before 1970 and before 0, and times no year of the
// system's calendar holds.
#include "cli/utc_time_text.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tagskop {
namespace {

struct UtcCase {
    const char* name;
    std::int64_t time;
    std::optional<std::string> text;
};

const UtcCase kUtcCases[] = {
    {"Epoch", 0, "1970-01-01T00:00:00Z"},
    {"SecondBeforeTheEpoch", -1, "1969-12-31T23:59:59Z"},
    {"AnOddSecond", 1103895911, "2004-12-24T13:45:11Z"},
    {"LeapDayOfA400thYear", 951782400, "2000-02-29T00:00:00Z"},
    {"DayAfterFebruaryOfACentury", -2203891200, "1900-03-01T00:00:00Z"},
    {"LastSecondOfALeapYear", 1483228799, "2016-12-31T23:59:59Z"},
    {"YearZero", -62167219200, "0000-01-01T00:00:00Z"},
    {"YearBeforeZero", -62167219201, "-001-12-31T23:59:59Z"},
    {"FiveDigitYear", 253402300800, "10000-01-01T00:00:00Z"},
    {"LatestTime", std::numeric_limits<std::int64_t>::max(), std::nullopt},
    {"EarliestTime", std::numeric_limits<std::int64_t>::min(), std::nullopt},
    {"LastSecondOfTheLastYear", 67768036191676799, "2147485547-12-31T23:59:59Z"},
    {"FirstSecondPastTheLastYear", 67768036191676800, std::nullopt},
};

class UtcTimeTextTest : public ::testing::TestWithParam<UtcCase> {};

TEST_P(UtcTimeTextTest, GivesTheCalendarsFields)
{
    const UtcCase& c = GetParam();
    EXPECT_EQ(UtcTimeText(static_cast<std::time_t>(c.time)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Times, UtcTimeTextTest, ::testing::ValuesIn(kUtcCases), testing::CaseName());

} // namespace
} // namespace tagskop
