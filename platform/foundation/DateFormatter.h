#pragma once
// Dates to texts and back with a pattern ("yyyy-MM-dd HH:mm:ss") or a style, in the device's
// locale and, unless set otherwise, in the device's time zone at the time the formatter is
// made. Reading is strict: the whole text must match the pattern and name a real date.
// One formatter must not be used from two threads at once.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace qvs {

class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    explicit DateFormatter(std::string_view pattern);
    // A formatter of the locale's own date and time styles (Style::None leaves that part out).
    static DateFormatter withStyles(Style dateStyle, Style timeStyle);

    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    // False for a pattern the formatter cannot use; it then writes "" and reads nothing.
    bool isValid() const;
    // False, changing nothing, for an identifier that names no zone ("UTC" is one).
    bool setTimeZone(std::string_view id);

    std::string string(Date date) const;
    std::optional<Date> date(std::string_view text) const;

private:
    struct Impl;
    DateFormatter();
    std::unique_ptr<Impl> impl_;
};

}  // namespace qvs
