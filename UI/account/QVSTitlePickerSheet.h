#pragma once
// The one-wheel sheet of a doctor's title or a hospital's type. An empty list shows an empty
// wheel: "确定" then has nothing to hand back and only closes the sheet.

#include <functional>
#include <string>
#include <vector>

#include "UI/account/QVSListPickerSheet.h"

class QVSTitlePickerSheet : public QVSListPickerSheet {
public:
    QVSTitlePickerSheet(const qvs::Rect& bounds, std::vector<std::string> titles);

    std::function<void(const std::string& title)> onPick;

protected:
    bool confirm() override;
};
