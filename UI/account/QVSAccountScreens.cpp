/*
 * Pushes and pops screens on the application's root navigation container and builds the table that
 * menu screens show, looking up the delegate on each call and doing nothing when it or its
 * container is missing.
 */
#include "UI/account/QVSAccountScreens.h"

#include "UI/account/QVSAccountForm.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "platform/ui/lists/TableView.h"

namespace QVSAccountScreens {

namespace {
constexpr double kAccountTabBarInset = 49;
}

void pushOnRoot(std::shared_ptr<qvs::ViewController> screen) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    // A null `screen` is ignored as well; otherwise the caller's reference is moved on to the
    // container.
    if (app && app->rootViewController && screen) app->rootViewController->pushViewController(std::move(screen), true);
}

void popRoot() {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->rootViewController) app->rootViewController->popViewControllerAnimated(true);
}

std::shared_ptr<qvs::TableView> makeMenuTable(qvs::View& view) {
    auto table = std::make_shared<qvs::TableView>(qvs::Rect{0, 0, view.frame().width(), view.frame().height()});
    table->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    table->setContentInset({0, 0, kAccountTabBarInset, 0});
    QVSAccountForm::setPatternBackground(*table);
    view.addSubview(table);
    return table;
}

}  // namespace QVSAccountScreens
