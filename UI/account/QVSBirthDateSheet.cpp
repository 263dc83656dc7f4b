/*
 * Puts a date wheel into the shared picker sheet and, on confirm, turns its date into the two
 * values passed to onPick.
 */
#include "UI/account/QVSBirthDateSheet.h"

#include "basicframework/DateExtension.h"
#include "platform/ui/lists/DatePicker.h"

QVSBirthDateSheet::QVSBirthDateSheet(const qvs::Rect& bounds, double startSeconds)
    : QVSProfilePickerSheet(bounds, std::string(kHint)) {
    datePicker_ = std::make_shared<qvs::DatePicker>();
    datePicker_->setDatePickerMode(qvs::DatePickerMode::Date);
    datePicker_->setMaximumDate(DateExtension::now());
    datePicker_->setDate(qvs::dateFromSeconds(startSeconds));
    installWheel(datePicker_);
}

bool QVSBirthDateSheet::confirm() {
    qvs::Date picked = datePicker_->date();
    // Truncated toward zero, as the record keeps whole seconds.
    auto seconds = static_cast<std::int64_t>(qvs::secondsSince1970(picked));
    // The age comes from the picked date, not the truncated seconds. Before 1970 the cut moves
    // later: -1.5 becomes -1.
    if (onPick) onPick(seconds, DateExtension::getAge(picked));
    return true;
}
