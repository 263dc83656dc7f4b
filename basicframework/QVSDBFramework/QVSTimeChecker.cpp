/*
 * Measures seconds since a start and since the previous mark; startMarkTime has to come first.
 */
#include "basicframework/QVSDBFramework/QVSTimeChecker.h"

QVSTimeChecker& QVSTimeChecker::defaultTimeChecker()
{
    // Never deleted, so the reference outlives static destruction.
    static QVSTimeChecker* checker = new QVSTimeChecker;
    return *checker;
}

void QVSTimeChecker::startMarkTime()
{
    beginDate = qvs::WallClock::now();
    markDate = beginDate;
}

void QVSTimeChecker::markTimeWithLog(const std::string&)
{
    qvs::Date now = qvs::WallClock::now();
    lastSinceBegin = (now - beginDate).count();
    lastSinceMark = (now - markDate).count();
    markDate = now;
}
