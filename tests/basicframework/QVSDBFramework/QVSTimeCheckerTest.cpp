/*
 * Pins the wall clock to chosen times, so the intervals the shared checker reports can be compared
 * exactly however slowly the test runs.
 */
#include "basicframework/QVSDBFramework/QVSTimeChecker.h"

#include <gtest/gtest.h>

TEST(QVSTimeCheckerTest, MarksMoveTheMarkAndKeepTheBeginning)
{
    auto& checker = QVSTimeChecker::defaultTimeChecker();
    qvs::WallClock::setNowForTesting(qvs::dateFromSeconds(1000));
    checker.startMarkTime();
    EXPECT_EQ(qvs::secondsSince1970(checker.beginDate), 1000);
    EXPECT_EQ(checker.markDate, checker.beginDate);

    qvs::WallClock::setNowForTesting(qvs::dateFromSeconds(1002.5));
    checker.markTimeWithLog("first");
    EXPECT_EQ(qvs::secondsSince1970(checker.markDate), 1002.5);
    EXPECT_DOUBLE_EQ(checker.lastSinceMark, 2.5);

    // lastSinceMark runs from the previous mark, 1003 - 1002.5 = 0.5, while lastSinceBegin still
    // runs from the start, 1003 - 1000 = 3.
    qvs::WallClock::setNowForTesting(qvs::dateFromSeconds(1003));
    checker.markTimeWithLog("second");
    EXPECT_EQ(qvs::secondsSince1970(checker.markDate), 1003);
    EXPECT_EQ(qvs::secondsSince1970(checker.beginDate), 1000);
    EXPECT_DOUBLE_EQ(checker.lastSinceBegin, 3);
    EXPECT_DOUBLE_EQ(checker.lastSinceMark, 0.5);
    qvs::WallClock::setNowForTesting(std::nullopt);
}
