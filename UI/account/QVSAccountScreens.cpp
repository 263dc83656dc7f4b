#include "UI/account/QVSAccountScreens.h"

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Window.h"

namespace QVSAccountScreens {

namespace {
constexpr double kAccountBackSize = 30;
constexpr double kAccountTabBarInset = 49;
}

void pushOnRoot(std::shared_ptr<qvs::ViewController> screen) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->rootViewController && screen) app->rootViewController->pushViewController(std::move(screen), true);
}

void popRoot() {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->rootViewController) app->rootViewController->popViewControllerAnimated(true);
}

void showToast(const std::string& text) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->errorView && app->window) app->errorView->showTips(text, *app->window);
}

std::shared_ptr<qvs::Button> makeBackButton(QVSBasicViewController& screen) {
    auto back = std::make_shared<qvs::Button>(qvs::Rect{0, 0, kAccountBackSize, kAccountBackSize});
    back->setBackgroundImage(qvs::Image::named(QVSBasicViewController::kBackPicture), qvs::ControlState::Normal);
    back->addTarget(&screen, [&screen](qvs::Control&) { screen.goback(); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    return back;
}

std::shared_ptr<qvs::TableView> makeMenuTable(qvs::View& view) {
    auto table = std::make_shared<qvs::TableView>(qvs::Rect{0, 0, view.frame().width(), view.frame().height()});
    table->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    table->setContentInset({0, 0, kAccountTabBarInset, 0});
    if (qvs::ImagePtr picture = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        table->setBackgroundColor(qvs::Color::pattern(picture));
    view.addSubview(table);
    return table;
}

}  // namespace QVSAccountScreens
