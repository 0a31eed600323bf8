#include "platform/file_time.h"
#include "platform/path_status.h"
#include "platform/regional_text.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

namespace tagskop {
namespace {

// Runs with the given time zone and regional settings, and restores the C
// locale afterwards.
class RegionalSettings : public ::testing::Test {
protected:
    void Use(const char* timeZone, const char* locale)
    {
        ::setenv("TZ", timeZone, 1);
        if (std::setlocale(LC_ALL, locale) == nullptr)
            GTEST_SKIP() << "locale " << locale << " is not installed (locale-gen " << locale << ")";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    static std::string TextOf(std::time_t when)
    {
        const std::optional<FatDateTime> fat = ToFatDateTime(when, TimeZoneRules::TakenAtEachConversion);
        return fat ? DateTimeText(*fat) : "(none)";
    }
};

struct DateCase {
    std::string name;
    const char* timeZone;
    const char* locale;
    std::time_t when;
    std::string text;
};

class DateTextTest : public RegionalSettings, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTextTest, FollowsZoneAndRegionalSettings)
{
    const DateCase& c = GetParam();
    Use(c.timeZone, c.locale);
    EXPECT_EQ(TextOf(c.when), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Times, DateTextTest,
    ::testing::Values(
        DateCase{"GermanOddSecondCutDown", "UTC", "de_DE.UTF-8", testing::kWrittenAt, "24.12.2004 13:45:10"},
        DateCase{"GermanMidnightShowsDateAlone", "UTC", "de_DE.UTF-8", 1103846400, "24.12.2004"},
        DateCase{"GermanOneSecondAfterMidnightIsMidnight", "UTC", "de_DE.UTF-8", 1103846401, "24.12.2004"},
        DateCase{"BerlinWinter", "Europe/Berlin", "de_DE.UTF-8", 1103892311, "24.12.2004 13:45:10"},
        DateCase{"BerlinSummer", "Europe/Berlin", "de_DE.UTF-8", 1088679600, "01.07.2004 13:00:00"},
        DateCase{"CLocale", "UTC", "C", testing::kWrittenAt, "12/24/04 13:45:10"},
        DateCase{"TwelveHourClock", "UTC", "en_US.UTF-8", testing::kWrittenAt, "12/24/2004 01:45:10 PM"},
        DateCase{"FirstFatSecond", "UTC", "de_DE.UTF-8", 315532800, "01.01.1980"},
        DateCase{"LastFatSecond", "UTC", "de_DE.UTF-8", 4354819199, "31.12.2107 23:59:58"},
        DateCase{"Before1980", "UTC", "de_DE.UTF-8", 315532799, "(none)"},
        DateCase{"After2107", "UTC", "de_DE.UTF-8", 4354819200, "(none)"},
        DateCase{"LocalTimeDecidesTheRange", "Europe/Berlin", "de_DE.UTF-8", 315529200, "01.01.1980"}),
    testing::CaseName());

TEST_F(RegionalSettings, LastWriteTimeOfARealFile)
{
    Use("UTC", "de_DE.UTF-8");
    testing::TempDir dir;
    const std::string path = dir.Write("a.tif", {});
    testing::SetModificationTime(path, testing::kWrittenAt);
    const std::optional<FatDateTime> written = LastWriteTime(QueryPath(path), TimeZoneRules::TakenAtEachConversion);
    ASSERT_TRUE(written);
    EXPECT_EQ(DateTimeText(*written), "24.12.2004 13:45:10");
    for (const TimeZoneRules rules : {TimeZoneRules::TakenAtEachConversion, TimeZoneRules::TakenAtStart}) {
        EXPECT_FALSE(LastWriteTime(QueryPath(dir.Path()), rules));
        EXPECT_FALSE(LastWriteTime(QueryPath(dir.Path() + "/missing.tif"), rules));
    }
}

TEST_F(RegionalSettings, RulesTakenAtStartIgnoreALaterChangeOfZone)
{
    Use("UTC", "de_DE.UTF-8");
    TakeTimeZoneRules();
    ::setenv("TZ", "Europe/Berlin", 1);
    const std::optional<FatDateTime> once = ToFatDateTime(testing::kWrittenAt, TimeZoneRules::TakenAtStart);
    ASSERT_TRUE(once);
    EXPECT_EQ(DateTimeText(*once), "24.12.2004 13:45:10");
    const std::optional<FatDateTime> anew = ToFatDateTime(testing::kWrittenAt, TimeZoneRules::TakenAtEachConversion);
    ASSERT_TRUE(anew);
    EXPECT_EQ(DateTimeText(*anew), "24.12.2004 14:45:10");
}

TEST_F(RegionalSettings, DecimalSeparatorIsReadWhenAsked)
{
    Use("UTC", "de_DE.UTF-8");
    EXPECT_EQ(DecimalSeparator(), ",");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(DecimalSeparator(), ".");
}

} // namespace
} // namespace tagskop
