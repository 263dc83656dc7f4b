/*
 * Shows one shared bar of item buttons near a target rectangle and runs the chosen item's action.
 * Items and target are set first, then setMenuVisible() builds a new bar from them; `menuView_` is
 * non-null exactly while the menu counts as visible. Hiding discards the bar, so changed titles or
 * a new target show up only at the next showing.
 */
#include "platform/ui/panels/MenuController.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {
constexpr double kItemPadding = 12;
}

MenuController& MenuController::sharedMenuController() {
    static MenuController controller;
    return controller;
}

void MenuController::setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }

void MenuController::setTargetRect(const Rect& rect, View& view) {
    // Converted once, here: if the view moves later, the target must be set again.
    target_ = view.convertRectToView(rect, nullptr);
    targetView_ = view.sharedView();
}

void MenuController::setMenuVisible(bool visible, bool) {
    auto& center = NotificationCenter::defaultCenter();
    if (!visible) {
        // Hiding a menu that is not up posts no notifications.
        if (!menuView_) return;
        center.post(kMenuControllerWillHideMenuNotification);
        menuView_->removeFromSuperview();
        menuView_.reset();
        center.post(kMenuControllerDidHideMenuNotification);
        return;
    }
    auto view = targetView_.lock();
    Window* window = view ? view->window() : nullptr;
    if (menuView_ || items_.empty() || !window) return;

    center.post(kMenuControllerWillShowMenuNotification);
    auto bar = std::make_shared<View>();
    bar->setBackgroundColor(Color::white(0.1, 0.9));
    bar->layer().setCornerRadius(6);
    double x = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->setTitle(items_[i].title, ControlState::Normal);
        button->setTitleColor(Color::whiteColor(), ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(14));
        double w = button->titleLabel()->sizeThatFits({0, 0}).width + 2 * kItemPadding;
        button->setFrame({x, 0, w, kItemHeight});
        // The button knows only its index; the item is looked up when the tap comes.
        button->addTarget(this, [this, i](Control&) { performItemAtIndex(i); }, ControlEvent::TouchUpInside);
        bar->addSubview(button);
        x += w;
    }
    Rect w = window->bounds();
    // Centres the bar on the target and keeps it inside the window: a 150 wide bar over a target
    // at x 100, 40 wide, starts at 45. The inner max keeps the upper limit from falling below zero
    // for a bar wider than the window, which std::clamp does not allow.
    double left = std::clamp(target_.origin.x + target_.size.width / 2 - x / 2, 0.0, std::max(0.0, w.size.width - x));
    // A target at y 200 puts the bar at 154; one at y 60 would give 14, so the bar goes below.
    double top = target_.minY() - kArrowHeight - kItemHeight;
    if (top < 20) top = target_.maxY() + kArrowHeight;  // no room under the status bar
    bar->setFrame({left, top, x, kItemHeight});
    menuView_ = bar;
    window->addSubview(bar);
    center.post(kMenuControllerDidShowMenuNotification);
}

bool MenuController::performItemAtIndex(std::size_t index) {
    if (!menuView_ || index >= items_.size()) return false;
    auto action = items_[index].action;  // the action may change the items
    // Hidden before the action runs, so the action can show a new menu; showing is refused while a
    // bar is up.
    setMenuVisible(false, true);
    if (action) action();
    return true;
}

void MenuController::resetForTesting() {
    // Takes the bar away directly, without the hide notifications.
    if (menuView_) menuView_->removeFromSuperview();
    menuView_.reset();
    items_.clear();
    target_ = {};
    targetView_.reset();
}

}  // namespace qvs
