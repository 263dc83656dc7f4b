#pragma once
// The two-wheel sheet of a hospital's founding year (1900 up to the current year) and month
// (1 to 12). Turning the year starts the months again at 1. "确定" hands back "year-month",
// the month without a leading zero.

#include <functional>
#include <string>

#include "UI/account/QVSListPickerSheet.h"

class QVSFoundingDateSheet : public QVSListPickerSheet {
public:
    QVSFoundingDateSheet(const qvs::Rect& bounds, int currentYear);

    std::function<void(const std::string& text)> onPick;

protected:
    bool confirm() override;
};
