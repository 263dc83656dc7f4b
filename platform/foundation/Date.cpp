#include "platform/foundation/Date.h"

#include <atomic>
#include <cmath>

namespace qvs {

namespace {
// NaN marks "not pinned"; a double fits in one atomic, so readers on any thread are safe.
std::atomic<double> pinnedSeconds{std::nan("")};
}  // namespace

Date WallClock::now()
{
    double pinned = pinnedSeconds.load();
    if (!std::isnan(pinned))
        return dateFromSeconds(pinned);
    return std::chrono::time_point_cast<Date::duration>(std::chrono::system_clock::now());
}

void WallClock::setNowForTesting(std::optional<Date> date)
{
    pinnedSeconds.store(date ? secondsSince1970(*date) : std::nan(""));
}

}  // namespace qvs
