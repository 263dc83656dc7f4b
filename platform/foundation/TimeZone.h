#pragma once
// The device's time zone, which every calendar and date formatter uses unless told otherwise.
// It starts as the system's zone ($TZ, /etc/localtime); tests set one so that dates read and
// write the same on every machine.

#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace qvs {

class TimeZone {
public:
    // The zone's identifier, e.g. "Asia/Shanghai".
    static std::string deviceZoneId();
    // Makes the zone of that identifier the device's zone; false, changing nothing, when the
    // identifier names no zone.
    static bool setDeviceZone(std::string_view id);
    // Seconds the device's zone is ahead of UTC at that date (daylight saving included).
    static double secondsFromGMT(Date date);
};

}  // namespace qvs
