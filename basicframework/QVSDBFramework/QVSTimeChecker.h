#pragma once
// Two time marks for measuring how long steps take while developing: a beginning and the last
// mark. The measurements are reported nowhere.

#include <string>

#include "platform/foundation/Date.h"

class QVSTimeChecker {
public:
    static QVSTimeChecker& defaultTimeChecker();

    // beginDate and markDate = now.
    void startMarkTime();
    // Measures the time since beginDate and since markDate, then markDate = now.
    void markTimeWithLog(const std::string& label);

    qvs::Date beginDate{};
    qvs::Date markDate{};
    // The two durations of the last markTimeWithLog, in seconds.
    double lastSinceBegin = 0;
    double lastSinceMark = 0;

private:
    QVSTimeChecker() = default;
};
