/*
 * Checks reading and writing dates by pattern, the device's time zone and the pinned wall clock.
 * Zone and clock are global state, so the fixture sets New York before each test and afterwards
 * restores the former zone and the real clock, even when a test stops early. Expected moments are
 * given in seconds since 1970.
 */
#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace {

class DateFormatterTest : public testing::Test {
protected:
    void SetUp() override
    {
        previous_ = qvs::TimeZone::deviceZoneId();
        ASSERT_TRUE(qvs::TimeZone::setDeviceZone("America/New_York"));
    }
    void TearDown() override
    {
        qvs::TimeZone::setDeviceZone(previous_);
        qvs::WallClock::setNowForTesting(std::nullopt);
    }
    std::string previous_;
};

TEST_F(DateFormatterTest, ReadsOnlyWholeRealDates)
{
    qvs::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // Noon in July is 16:00 UTC and noon in January 17:00 UTC, so the offset must come from the
    // date being read and not from today's. The other texts have something left over, lack the
    // time, name month 13 or are empty, and none may be read in part.
    const Case cases[] = {
        {"2014-07-01 12:00:00", 1404230400},  // EDT, UTC-4
        {"2014-01-01 12:00:00", 1388595600},  // EST, UTC-5
        {"2014-07-01 12:00:00x", std::nullopt},
        {"2014-07-01", std::nullopt},
        {"2014-13-01 12:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto date = formatter.date(c.text);
        // This must stop the test on a mismatch, since the lines below dereference the expected
        // seconds.
        ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.text;
        if (date) {
            EXPECT_DOUBLE_EQ(qvs::secondsSince1970(*date), *c.seconds) << c.text;
        }
    }
}

TEST_F(DateFormatterTest, ZonesAndStyles)
{
    auto moment = qvs::dateFromSeconds(1404230400);
    qvs::DateFormatter local("HH:mm");
    EXPECT_EQ(local.string(moment), "12:00");
    // The zone set here belongs to this formatter alone; the device stays in New York, as the
    // offset of -14400 seconds below shows.
    ASSERT_TRUE(local.setTimeZone("UTC"));
    EXPECT_EQ(local.string(moment), "16:00");
    EXPECT_FALSE(local.setTimeZone("Not/AZone"));
    EXPECT_DOUBLE_EQ(qvs::TimeZone::secondsFromGMT(moment), -4 * 3600);

    EXPECT_FALSE(qvs::TimeZone::setDeviceZone("Not/AZone"));
    EXPECT_EQ(qvs::TimeZone::deviceZoneId(), "America/New_York");

    auto styled = qvs::DateFormatter::withStyles(qvs::DateFormatter::Style::Medium, qvs::DateFormatter::Style::None);
    EXPECT_TRUE(styled.isValid());
    // Only the year is looked for, so the check does not hang on the order or wording of the
    // styled date.
    EXPECT_NE(styled.string(moment).find("2014"), std::string::npos);
}

TEST_F(DateFormatterTest, WallClockCanBePinned)
{
    qvs::WallClock::setNowForTesting(qvs::dateFromSeconds(12.5));
    EXPECT_DOUBLE_EQ(qvs::secondsSince1970(qvs::WallClock::now()), 12.5);
    qvs::WallClock::setNowForTesting(std::nullopt);
    // 1.6e9 seconds fall in September 2020, far past the pinned 12.5, so the real clock must be
    // back.
    EXPECT_GT(qvs::secondsSince1970(qvs::WallClock::now()), 1.6e9);
}

}  // namespace
