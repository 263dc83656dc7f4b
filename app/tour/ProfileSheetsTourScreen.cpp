/*
 * Builds a screen with seven picker sheets that share one dimming view and one label.
 * viewDidLoad() creates the sheets and hooks a callback onto each; a picked value runs through
 * that callback into showPick(), which keeps it and shows it beside its caption. The sheet
 * pointers are empty until the view has loaded, so the screen must be pushed before a caller
 * reaches for a sheet.
 */
#include "app/tour/ProfileSheetsTourScreen.h"

#include <vector>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSBirthDateSheet.h"
#include "UI/account/QVSFoundingDateSheet.h"
#include "UI/account/QVSPlacePickerSheet.h"
#include "UI/account/QVSSpanPickerSheet.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "platform/graphics/Color.h"
#include "platform/ui/controls/Label.h"

ProfileSheetsTourScreen::ProfileSheetsTourScreen(int currentYear) : currentYear_(currentYear) {}

ProfileSheetsTourScreen::~ProfileSheetsTourScreen() = default;

void ProfileSheetsTourScreen::viewDidLoad() {
    // The account forms' bar, for its back button; no right-hand action here.
    QVSAccountForm::prepareBar(*this, "编辑资料", "", 0, [this] { goback(); }, [] {});
    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
    const qvs::Rect bounds = view()->bounds();
    view()->setBackgroundColor(ColorExtension::fromHexValue(0xf5f5f5));
    pickLabel_ = std::make_shared<qvs::Label>(qvs::Rect{16, 90, bounds.width() - 32, 24});
    pickLabel_->setTextColor(ColorExtension::fromHexValue(0x333333));
    view()->addSubview(pickLabel_);
    // Starts fully transparent and ignores touches. It is added after the label and before the
    // sheets, so it can darken the label while the sheets stay above it.
    dimming_ = std::make_shared<qvs::View>(bounds);
    dimming_->setBackgroundColor(qvs::Color::blackColor());
    dimming_->setAlpha(0);
    dimming_->setUserInteractionEnabled(false);
    view()->addSubview(dimming_);

    // Falls back to the present moment when get20Age() gives no date.
    birthDate = std::make_shared<QVSBirthDateSheet>(bounds, qvs::secondsSince1970(DateExtension::get20Age().value_or(DateExtension::now())));
    // The callbacks hold a plain `this`: a sheet kept alive beyond this screen must not hand back
    // a value any more.
    birthDate->onPick = [this](std::int64_t, int age) { showPick("年龄", std::to_string(age) + "岁"); };
    practiceYears = std::make_shared<QVSSpanPickerSheet>(bounds, QVSSpanPickerSheet::Kind::PracticeYears, currentYear_);
    practiceYears->onPick = [this](const std::string& text) { showPick("从医时间", text); };
    openingHours = std::make_shared<QVSSpanPickerSheet>(bounds, QVSSpanPickerSheet::Kind::OpeningHours, currentYear_);
    openingHours->onPick = [this](const std::string& text) { showPick("营业时间", text); };
    founding = std::make_shared<QVSFoundingDateSheet>(bounds, currentYear_);
    founding->onPick = [this](const std::string& text) { showPick("成立时间", text); };
    place = std::make_shared<QVSPlacePickerSheet>(bounds, QVSPlacePickerSheet::packagedProvinces());
    place->onPick = [this](const std::string& province, const std::string& city) {
        showPick("居住地", QVSPlacePickerSheet::placeText(province, city));
    };
    title = std::make_shared<QVSTitlePickerSheet>(bounds, QVSProjectItemBiz::shareInstance().getDoctorTitles());
    title->onPick = [this](const std::string& text) { showPick("职务", text); };
    hospitalType = std::make_shared<QVSTitlePickerSheet>(bounds, QVSProjectItemBiz::shareInstance().getHospitalTypes());
    hospitalType->onPick = [this](const std::string& text) { showPick("医院类型", text); };
    const std::vector<std::shared_ptr<QVSProfilePickerSheet>> sheets{birthDate, practiceYears, openingHours, founding,
                                                                      place, title, hospitalType};
    for (const auto& sheet : sheets) {
        sheet->setDimmingView(dimming_);
        view()->addSubview(sheet);
    }
}

// The label gets the caption too, lastPick_ only the bare value: an age of 25 shows as "年龄：25岁"
// and is kept as "25岁". It writes to the label, so it can't run before viewDidLoad() has made one.
void ProfileSheetsTourScreen::showPick(const std::string& key, const std::string& value) {
    lastPick_ = value;
    pickLabel_->setText(key + "：" + value);
}
