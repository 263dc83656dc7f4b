/*
 * A date-only wheel inside the shared picker sheet: a host installs it, may move the wheel to its
 * current day, and receives the chosen moment through onPick.
 */
#include "UI/composer/QVSDayPickerSheet.h"

#include "basicframework/DateExtension.h"
#include "platform/ui/lists/DatePicker.h"

QVSDayPickerSheet::QVSDayPickerSheet(const qvs::Rect& bounds) : QVSProfilePickerSheet(bounds, std::nullopt) {
    const qvs::Date built = DateExtension::now();
    datePicker_ = std::make_shared<qvs::DatePicker>();
    datePicker_->setDatePickerMode(qvs::DatePickerMode::Date);
    // The same instant serves as limit and start, so the wheel opens exactly on its maximum.
    datePicker_->setMaximumDate(built);
    datePicker_->setDate(built);
    installWheel(datePicker_);
}

void QVSDayPickerSheet::showDay(qvs::Date day) { datePicker_->setDate(day); }

bool QVSDayPickerSheet::confirm() {
    if (onPick) onPick(datePicker_->date());
    return true;
}

std::shared_ptr<QVSDayPickerSheet> QVSDayPickerSheet::installIn(qvs::View& host, std::shared_ptr<qvs::View>& dimming) {
    dimming = std::make_shared<qvs::View>(host.bounds());
    dimming->setBackgroundColor(qvs::Color::blackColor());
    dimming->setAlpha(0);
    dimming->setUserInteractionEnabled(false);
    // Added before the sheet, so the sheet lies above the dimming.
    host.addSubview(dimming);
    auto sheet = std::make_shared<QVSDayPickerSheet>(host.bounds());
    sheet->setDimmingView(dimming);
    host.addSubview(sheet);
    return sheet;
}
