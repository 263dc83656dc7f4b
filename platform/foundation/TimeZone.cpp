/*
 * Reads and replaces ICU's process-wide default zone; no copy of it is kept here, so a change
 * shows in the next call.
 */
#include "platform/foundation/TimeZone.h"

#include <memory>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace qvs {

std::string TimeZone::deviceZoneId()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

bool TimeZone::setDeviceZone(std::string_view id)
{
    auto name = icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(name));
    // ICU answers an unknown identifier with the "Etc/Unknown" zone rather than failing.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return false;
    // ICU takes ownership of the zone, hence release().
    icu::TimeZone::adoptDefault(zone.release());
    return true;
}

double TimeZone::secondsFromGMT(Date date)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds, and false says the date is in UTC, not local time; offsets of
    // 3600000 and 3600000 give 7200 seconds.
    zone->getOffset(secondsSince1970(date) * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status))
        return 0;
    return (raw + dst) / 1000.0;
}

}  // namespace qvs
