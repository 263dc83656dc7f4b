#pragma once
// A plain screen holding every profile picker sheet over one dimming view, with a line that
// shows the value the last "确定" handed back: the tour's stage for the sheets.

#include <memory>
#include <string>

#include "UI/basicUI/QVSBasicViewController.h"

namespace qvs {
class Label;
}
class QVSBirthDateSheet;
class QVSFoundingDateSheet;
class QVSPlacePickerSheet;
class QVSSpanPickerSheet;
class QVSTitlePickerSheet;

class ProfileSheetsTourScreen : public QVSBasicViewController {
public:
    // `currentYear`: the newest year the year wheels offer.
    explicit ProfileSheetsTourScreen(int currentYear);
    ~ProfileSheetsTourScreen() override;

    void viewDidLoad() override;

    std::shared_ptr<QVSBirthDateSheet> birthDate;
    std::shared_ptr<QVSSpanPickerSheet> practiceYears;
    std::shared_ptr<QVSSpanPickerSheet> openingHours;
    std::shared_ptr<QVSFoundingDateSheet> founding;
    std::shared_ptr<QVSPlacePickerSheet> place;
    std::shared_ptr<QVSTitlePickerSheet> title;
    std::shared_ptr<QVSTitlePickerSheet> hospitalType;
    // What the last "确定" handed back.
    const std::string& lastPick() const { return lastPick_; }

private:
    void showPick(const std::string& key, const std::string& value);

    int currentYear_;
    std::shared_ptr<qvs::View> dimming_;
    std::shared_ptr<qvs::Label> pickLabel_;
    std::string lastPick_;
};
