/*
 * Wraps an ICU date format for writing and strict reading. An empty Impl::format marks a formatter
 * that could not be made, and the methods test isValid() before they use it. Dates cross between
 * seconds here and milliseconds in ICU.
 */
#include "platform/foundation/DateFormatter.h"

#include <cmath>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace qvs {

namespace {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::None: return icu::DateFormat::kNone;
    case DateFormatter::Style::Short: return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long: return icu::DateFormat::kLong;
    case DateFormatter::Style::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

}  // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}

DateFormatter::DateFormatter(std::string_view pattern) : DateFormatter()
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), status);
    // Returning early leaves impl_->format empty, which is what isValid() reports.
    if (U_FAILURE(status))
        return;
    // A lenient format would roll "2014-02-30" over to 2 March; a strict one refuses it.
    format->setLenient(false);
    impl_->format = std::move(format);
}

DateFormatter DateFormatter::withStyles(Style dateStyle, Style timeStyle)
{
    DateFormatter formatter;
    formatter.impl_->format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle)));
    // ICU's factory returns null when it cannot make the format.
    if (formatter.impl_->format)
        formatter.impl_->format->setLenient(false);
    return formatter;
}

// Defaulted here, where Impl is complete, as destroying a unique_ptr to it requires.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

// impl_ itself is null in a formatter that has been moved from.
bool DateFormatter::isValid() const { return impl_ && impl_->format; }

bool DateFormatter::setTimeZone(std::string_view id)
{
    if (!isValid())
        return false;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(id)));
    // For an identifier it does not know, ICU returns its "unknown" zone, not null, so that is
    // compared as well.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return false;
    // The format takes ownership of the zone, hence release().
    impl_->format->adoptTimeZone(zone.release());
    return true;
}

std::string DateFormatter::string(Date date) const
{
    std::string out;
    double millis = secondsSince1970(date) * 1000.0;
    // NaN and infinite dates give an empty text.
    if (!isValid() || !std::isfinite(millis))
        return out;
    icu::UnicodeString text;
    impl_->format->format(millis, text);
    text.toUTF8String(out);
    return out;
}

std::optional<Date> DateFormatter::date(std::string_view text) const
{
    if (!isValid())
        return std::nullopt;
    icu::UnicodeString input = unicode(text);
    icu::ParsePosition position(0);
    UDate millis = impl_->format->parse(input, position);
    // ICU's parse may stop early without an error: with "yyyy-MM-dd", "2014-01-02x" ends at index
    // 10 of 11 and is refused here. A failed parse returns 0, which would otherwise pass for 1
    // January 1970.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty())
        return std::nullopt;
    return dateFromSeconds(millis / 1000.0);
}

}  // namespace qvs
