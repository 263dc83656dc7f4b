#pragma once
// The date wheel of a user's birth date, with the hint that the age is worked out from it. It
// starts at the given date and offers nothing after the moment it was built. "确定" hands back
// the whole seconds from 1970 to the chosen date and the age on today's date.

#include <cstdint>
#include <functional>
#include <memory>

#include "UI/account/QVSProfilePickerSheet.h"

namespace qvs {
class DatePicker;
}

class QVSBirthDateSheet : public QVSProfilePickerSheet {
public:
    static constexpr const char* kHint = "请选择出生日期，系统会自动换算出年龄";

    // `startSeconds`: the first date shown, in seconds since 1970 (the record's age).
    QVSBirthDateSheet(const qvs::Rect& bounds, double startSeconds);

    const std::shared_ptr<qvs::DatePicker>& datePicker() const { return datePicker_; }
    std::function<void(std::int64_t seconds, int age)> onPick;

protected:
    bool confirm() override;

private:
    std::shared_ptr<qvs::DatePicker> datePicker_;
};
