#pragma once
// Dates as the phone keeps them: a point in time counted in seconds (a double) since
// 1 January 1970 UTC. The wall clock says what time it is now; tests pin it, the way they
// install a manual clock on the run loop, so that relative texts ("5秒前") are stable.

#include <chrono>
#include <optional>

namespace qvs {

using Date = std::chrono::sys_time<std::chrono::duration<double>>;

inline Date dateFromSeconds(double secondsSince1970) { return Date(std::chrono::duration<double>(secondsSince1970)); }
inline double secondsSince1970(Date date) { return date.time_since_epoch().count(); }

class WallClock {
public:
    // The current date: the system clock, or the pinned date when a test set one.
    static Date now();
    // Tests: pins now() to the date; nothing goes back to the system clock.
    static void setNowForTesting(std::optional<Date> date);
};

}  // namespace qvs
