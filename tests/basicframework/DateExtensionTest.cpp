/*
 * Checks the date helpers against a pinned clock and a fixed device zone, so that expected texts
 * and seconds can be written as constants. Both settings belong to the process, not to a test: the
 * fixture sets them before each test and puts them back afterwards, and single tests pin another
 * moment or change the zone midway. Tables of cases cover the age texts, parsing and calendar
 * arithmetic; the remaining checks cover writing, date parts, ages and today.
 */
#include "basicframework/DateExtension.h"

#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace de = DateExtension;
using qvs::Date;
using qvs::dateFromSeconds;
using qvs::secondsSince1970;

namespace {

// 2014-03-01 00:00:00 UTC; 08:00 in Shanghai.
constexpr double kMarchFirst2014 = 1393632000;
// 2024-06-15 12:00:00 in Shanghai.
constexpr double kJuneNoon2024 = 1718424000;

class DateExtensionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Read before the zone is replaced, because TearDown needs the old id to restore it.
        previousZone_ = qvs::TimeZone::deviceZoneId();
        ASSERT_TRUE(qvs::TimeZone::setDeviceZone("Asia/Shanghai"));
        pinNow(kJuneNoon2024);
    }
    void TearDown() override
    {
        // An empty optional in place of a date takes the pin away, so later tests in the same
        // process do not inherit it.
        qvs::WallClock::setNowForTesting(std::nullopt);
        qvs::TimeZone::setDeviceZone(previousZone_);
    }
    static void pinNow(double seconds) { qvs::WallClock::setNowForTesting(dateFromSeconds(seconds)); }
    // A local date and time of the device's zone.
    static Date local(const char* text) { return *qvs::DateFormatter("yyyy-MM-dd HH:mm:ss").date(text); }

    std::string previousZone_;
};

TEST_F(DateExtensionTest, TimeAgoOfATimestampAtEachBoundary)
{
    struct Case {
        double age;  // seconds from the timestamp to now
        const char* text;
    };
    // Values are cut down, never rounded up, and the calendar plays no part: a month counts 30
    // days (2592000 s) and a year 360 (31104000 s). So 359 days give 359 / 30 = 11 months, and
    // 3650 days give 3650 / 360 = 10 years. A timestamp in the future reads like one under five
    // seconds old.
    const Case cases[] = {
        {-3600, "刚刚"},          {0, "刚刚"},
        {4, "刚刚"},              {4.9, "刚刚"},
        {5, "5秒前"},             {59.9, "59秒前"},
        {60, "1分钟前"},          {119, "1分钟前"},
        {3599, "59分钟前"},       {3600, "1小时前"},
        {86399, "23小时前"},      {86400, "1天前"},
        {2591999, "29天前"},      {2592000, "1个月前"},
        {5183999, "1个月前"},     {5184000, "2个月前"},
        {359 * 86400.0, "11个月前"}, {31103999, "11个月前"},
        {31104000, "1年前"},      {719 * 86400.0, "1年前"},
        {720 * 86400.0, "2年前"}, {3650 * 86400.0, "10年前"},
    };
    // The timestamp stays fixed and the clock moves, since this overload takes whole seconds and
    // could not carry ages such as 4.9 itself.
    const std::int64_t timestamp = 1700000000;
    for (const auto& c : cases) {
        pinNow(static_cast<double>(timestamp) + c.age);
        EXPECT_EQ(de::timeAgo(timestamp), c.text) << c.age;
    }
    // The extremes of a 64-bit timestamp do not break the text.
    EXPECT_EQ(de::timeAgo(INT64_MAX), "刚刚");
    // The distance from now to INT64_MIN does not fit a signed 64-bit integer, so only a non-empty
    // text is asked for, not a certain one.
    EXPECT_FALSE(de::timeAgo(INT64_MIN).empty());
}

TEST_F(DateExtensionTest, TimeAgoOfADateUsesTheOlderSteps)
{
    struct Case {
        double age;
        const char* text;
    };
    // These steps differ from the timestamp form: seconds are not counted, and 45 minutes (2700 s)
    // already read as one hour. "昨天" goes by elapsed time, 86400 to 172799 s, not by the calendar:
    // 172799 s before noon on 15 June is 12:00:01 on 13 June and still gets it.
    const Case cases[] = {
        {-10, "刚刚"},         {59.9, "刚刚"},         {60, "1分钟前"},       {100, "1分钟前"},
        {119.9, "1分钟前"},    {120, "2分钟前"},       {2699, "44分钟前"},    {2700, "1小时前"},
        {5399, "1小时前"},     {5400, "1小时前"},      {7200, "2小时前"},     {86399, "23小时前"},
        {86400, "昨天"},       {30 * 3600.0, "昨天"},  {172799, "昨天"},      {172800, "2天前"},
        {2591999, "29天前"},   {2592000, "1个月前"},   {5184000, "2个月前"},  {31104000, "1年前"},
        {62208000, "2年前"},
    };
    // Here the clock stays and the date moves, so the age -10 means a date ten seconds ahead.
    for (const auto& c : cases)
        EXPECT_EQ(de::timeAgo(dateFromSeconds(kJuneNoon2024 - c.age)), c.text) << c.age;
}

TEST_F(DateExtensionTest, ParsingEachPattern)
{
    struct Case {
        const char* name;
        // The three parsers share this signature, which lets one table drive them all.
        std::optional<Date> (*parse)(std::string_view);
        const char* text;
        std::optional<double> seconds;
    };
    // A day without a time means local midnight, eight hours before midnight UTC, hence the
    // subtraction. Parsing is strict: 30 February is refused instead of rolling into March, and
    // text left over or missing fails too. With an offset in the text the device zone does not
    // count, so 00:00 +0000 and 08:00 +0800 are the same moment.
    const Case cases[] = {
        {"dateWithString", de::dateWithString, "2014-03-01", kMarchFirst2014 - 8 * 3600},
        {"dateWithString", de::dateWithString, "2014-02-30", std::nullopt},
        {"dateWithString", de::dateWithString, "2014-03-01 08:00:00", std::nullopt},
        {"dateWithString", de::dateWithString, "2014/03/01", std::nullopt},
        {"dateWithString", de::dateWithString, "", std::nullopt},
        {"dateWithString", de::dateWithString, "昨天", std::nullopt},
        {"stringToDate", de::stringToDate, "2014-03-01 08:00:00", kMarchFirst2014},
        {"stringToDate", de::stringToDate, "2014-03-01 25:00:00", std::nullopt},
        {"stringToDate", de::stringToDate, "2014-03-01", std::nullopt},
        {"getLocalFromUTC", de::getLocalFromUTC, "2014-03-01 00:00:00 +0000", kMarchFirst2014},
        {"getLocalFromUTC", de::getLocalFromUTC, "2014-03-01 08:00:00 +0800", kMarchFirst2014},
        {"getLocalFromUTC", de::getLocalFromUTC, "2014-03-01 08:00:00", std::nullopt},
    };
    for (const auto& c : cases) {
        auto date = c.parse(c.text);
        // Has to stop the test on a mismatch: below, c.seconds is read whenever a date came back.
        ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.name << " " << c.text;
        if (date) {
            EXPECT_DOUBLE_EQ(secondsSince1970(*date), *c.seconds) << c.name << " " << c.text;
        }
    }
    EXPECT_EQ(de::getUTCFormateLocalDate("2014-03-01 08:00:00"), "2014-03-01T00:00:00+0000");
    EXPECT_EQ(de::getUTCFormateLocalDate("08:00"), std::nullopt);
    EXPECT_EQ(de::getLocalDateFormateUTCDate("2014-03-01T00:00:00+0000"), "2014-03-01 08:00:00");
    EXPECT_EQ(de::getLocalDateFormateUTCDate("2014-03-01 00:00:00"), std::nullopt);
}

TEST_F(DateExtensionTest, WritingAndComponents)
{
    Date date = dateFromSeconds(kMarchFirst2014 + 8 * 3600 + 5 * 60 + 9);  // 16:05:09 in Shanghai, a Saturday
    EXPECT_EQ(de::dateToString(date), "2014-03-01 16:05:09");
    EXPECT_EQ(de::stringWithDateFormat(date, "yyyy-MM-dd"), "2014-03-01");
    EXPECT_EQ(de::stringWithDateFormat(date, "HH:mm"), "16:05");
    EXPECT_EQ(de::getUTCFormatDate(date), "2014-03-01 08:05:09 +0000");
    EXPECT_NE(de::getSystemTime(date).find("2014"), std::string::npos);
    EXPECT_EQ(de::year(date), 2014);
    EXPECT_EQ(de::month(date), 3);
    EXPECT_EQ(de::day(date), 1);
    EXPECT_EQ(de::hour(date), 16);
    EXPECT_EQ(de::minute(date), 5);
    EXPECT_EQ(de::second(date), 9);
    // Days count from Sunday as 1, which makes Saturday 7.
    EXPECT_EQ(de::weekday(date), 7);
    // Compares addresses: both calls must hand out the same formatter object.
    EXPECT_EQ(&de::formatterTemp(), &de::formatterTemp());
    EXPECT_NE(de::formatterTemp().string(date).find("2014"), std::string::npos);

    // Another zone writes the same moment differently.
    ASSERT_TRUE(qvs::TimeZone::setDeviceZone("UTC"));
    // dateToString already ran under Shanghai above, so this also shows that it follows a later
    // change of zone and does not stay with the first.
    EXPECT_EQ(de::dateToString(date), "2014-03-01 08:05:09");
    EXPECT_EQ(de::hour(date), 8);
}

TEST_F(DateExtensionTest, NowAgesAndToday)
{
    pinNow(kJuneNoon2024 + 0.9);
    EXPECT_DOUBLE_EQ(secondsSince1970(de::now()), kJuneNoon2024 + 0.9);
    // The fraction is cut; rounding 0.9 would give one second more.
    EXPECT_EQ(de::timeStamp(), static_cast<std::int64_t>(kJuneNoon2024));

    struct Case {
        const char* birth;
        int age;
    };
    // Ages compare calendar days, not times: at noon on 15 June 2024 a birth at 23:59:59 on 15
    // June 2004 already counts as 20, while one on 16 June is still 19.
    for (const Case& c : {Case{"2004-06-16 00:00:00", 19}, Case{"2004-06-15 23:59:59", 20}, Case{"2004-05-31 00:00:00", 20},
                          Case{"2004-07-01 00:00:00", 19}, Case{"2024-06-15 00:00:00", 0}})
        EXPECT_EQ(de::getAge(local(c.birth)), c.age) << c.birth;

    ASSERT_TRUE(de::get20Age());
    EXPECT_EQ(*de::get20Age(), local("2004-01-01 00:00:00"));

    Date midnight = local("2024-06-15 00:00:00");
    EXPECT_TRUE(de::isToday(midnight + std::chrono::duration<double>(1)));
    EXPECT_FALSE(de::isToday(midnight - std::chrono::duration<double>(1)));
    EXPECT_TRUE(de::isToday(local("2024-06-15 23:59:59")));
    EXPECT_FALSE(de::isToday(local("2023-06-15 12:00:00")));

    EXPECT_EQ(de::getDateAfterOneYear(), "2025-06-15");
    pinNow(secondsSince1970(local("2024-02-29 10:00:00")));
    // 29 February is held back to the 28th here, whereas addYearReturnString in the next test
    // carries it on to 1 March.
    EXPECT_EQ(de::getDateAfterOneYear(), "2025-02-28");

    Date utcMoment = dateFromSeconds(kMarchFirst2014);
    // The result is a shifted moment, not the same one shown in another zone: the offset of
    // Shanghai, 28800 s, is added to the seconds themselves.
    EXPECT_DOUBLE_EQ(secondsSince1970(de::getNowDateFromatAnDate(utcMoment)), kMarchFirst2014 + 8 * 3600);
}

TEST_F(DateExtensionTest, MovingDatesCarriesIntoLargerUnits)
{
    EXPECT_EQ(de::getDate(local("2014-01-31 12:00:00"), 1), local("2014-02-01 12:00:00"));
    // One day reaches 1 January 2015, and the other 365 span that whole year.
    EXPECT_EQ(de::getDate(local("2014-12-31 12:00:00"), 366), local("2016-01-01 12:00:00"));

    struct Case {
        const char* from;
        int years, days, hours, minutes, seconds;
        const char* to;
    };
    // Amounts may be negative and overflow upwards: 10:59:30 plus 1 min 45 s passes both the
    // minute and the hour. 29 February 2012 plus a year names a day that 2013 lacks, so it becomes
    // 1 March.
    const Case cases[] = {
        {"2014-01-31 10:00:00", 0, 1, 0, 0, 0, "2014-02-01 10:00:00"},
        {"2012-02-29 10:00:00", 1, 0, 0, 0, 0, "2013-03-01 10:00:00"},
        {"2014-03-01 23:00:00", 0, 0, 2, 0, 0, "2014-03-02 01:00:00"},
        {"2014-03-01 00:00:00", 0, 0, 0, 0, -1, "2014-02-28 23:59:59"},
        {"2014-03-01 10:59:30", 0, 0, 0, 1, 45, "2014-03-01 11:01:15"},
        {"2014-03-01 10:00:00", -1, -1, 0, 0, 0, "2013-02-28 10:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(de::addYearReturnString(local(c.from), c.years, c.days, c.hours, c.minutes, c.seconds,
                                          "yyyy-MM-dd HH:mm:ss"),
                  c.to)
            << c.from;
    }
    // Fractions of a second are dropped.
    Date withFraction = local("2014-03-01 10:00:00") + std::chrono::duration<double>(0.75);
    // All amounts are zero, so the 0.75 s is lost in the conversion itself, not in a carry.
    EXPECT_EQ(de::addYearReturnDate(withFraction, 0, 0, 0, 0, 0, ""), local("2014-03-01 10:00:00"));
    // Extreme amounts never crash.
    de::addYearReturnDate(local("2014-03-01 10:00:00"), INT32_MAX, INT32_MIN, INT32_MAX, 0, 0, "");
}

}  // namespace
