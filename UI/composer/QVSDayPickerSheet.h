#pragma once
// The day wheel of the diary screens: the operation day and a record's photo day. It offers
// nothing after the moment it was built, starts there, and hands back the chosen moment on
// "确定". A screen may show its current day on the wheel before sliding the sheet up.

#include <functional>
#include <memory>
#include <optional>

#include "UI/account/QVSProfilePickerSheet.h"
#include "platform/foundation/Date.h"

namespace qvs {
class DatePicker;
}

class QVSDayPickerSheet : public QVSProfilePickerSheet {
public:
    explicit QVSDayPickerSheet(const qvs::Rect& bounds);
    // A screen's day panel: a black dimming view at alpha 0 (made into `dimming`) and the sheet
    // parked below, both added on top of `host`.
    static std::shared_ptr<QVSDayPickerSheet> installIn(qvs::View& host, std::shared_ptr<qvs::View>& dimming);

    const std::shared_ptr<qvs::DatePicker>& datePicker() const { return datePicker_; }
    // Shows the day on the wheel (kept within the wheel's limits).
    void showDay(qvs::Date day);
    std::function<void(qvs::Date picked)> onPick;

protected:
    bool confirm() override;

private:
    std::shared_ptr<qvs::DatePicker> datePicker_;
};
