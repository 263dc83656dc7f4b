// The one-field editor: a personal introduction with its counter, and a phone number that
// does not look like one, refused on "保存".

#include <memory>

#include "UI/account/QVSHospitalInputViewController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"

void oneFieldEditorTour(HeadlessTour& tour) {
    auto intro = std::make_shared<QVSHospitalInputViewController>(QVSHospitalInputViewController::PersonIntro);
    intro->setPlacehoder("  爱美的上班族，记录每一次小小的改变。 ");
    tour.push(intro);
    tour.shoot("editor-introduction");
    tour.backToHome();

    auto phone = std::make_shared<QVSHospitalInputViewController>(QVSHospitalInputViewController::Phone);
    tour.push(phone);
    if (!tour.input().type("12345")) tour.fail("the phone editor takes no typing");
    if (auto* save = tour.host().findViewWithText(QVSHospitalInputViewController::kSaveText))
        tour.tap(*save, "保存");
    else
        tour.fail("no 保存 button");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("editor-phone-refused");
    if (phone->alert()) phone->alert()->dismissWithClickedButtonIndex(0, false);
    tour.backToHome();
}
