#pragma once
// The two-wheel sheet of a span: a doctor's years of practice (a start year, newest first, and
// an end year or "至今") or a hospital's opening hours (half-hour steps, closing up to "24:00").
// Turning the first wheel leaves only the ends that come after the chosen start. "确定" hands
// back "start-end"; a doctor's end year before the start year is refused with a message.

#include <functional>
#include <string>
#include <vector>

#include "UI/account/QVSListPickerSheet.h"

class QVSSpanPickerSheet : public QVSListPickerSheet {
public:
    enum class Kind { PracticeYears, OpeningHours };
    static constexpr const char* kUntilNow = "至今";
    static constexpr const char* kMidnight = "24:00";
    static constexpr const char* kEndBeforeStart = "结束年份不能早于开始年份";

    // `currentYear`: the newest year offered (the calendar's current year in the app).
    QVSSpanPickerSheet(const qvs::Rect& bounds, Kind kind, int currentYear);

    Kind kind() const { return kind_; }
    std::function<void(const std::string& text)> onPick;

protected:
    std::vector<std::string> secondListFor(long firstRow) override;
    bool confirm() override;

private:
    Kind kind_;
};
