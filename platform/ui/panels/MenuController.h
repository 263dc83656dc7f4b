#pragma once
// The shared edit menu: a bar of item buttons shown over the window next to a target rectangle
// (above it, or below when there is no room above). A tap on an item hides the menu and then
// runs the item's action. Showing and hiding post the phone's notifications. `target` only
// names the item's owner (itemsOfTarget/removeItemsOfTarget), it is not owned.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace qvs {

class View;

inline constexpr char kMenuControllerWillShowMenuNotification[] = "UIMenuControllerWillShowMenuNotification";
inline constexpr char kMenuControllerDidShowMenuNotification[] = "UIMenuControllerDidShowMenuNotification";
inline constexpr char kMenuControllerWillHideMenuNotification[] = "UIMenuControllerWillHideMenuNotification";
inline constexpr char kMenuControllerDidHideMenuNotification[] = "UIMenuControllerDidHideMenuNotification";

struct MenuItem {
    std::string title;
    const void* target = nullptr;
    std::function<void()> action;
};

class MenuController {
public:
    static constexpr double kItemHeight = 36;
    static constexpr double kArrowHeight = 10;

    static MenuController& sharedMenuController();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items);

    // `rect` in the coordinates of `view`, whose window shows the menu.
    void setTargetRect(const Rect& rect, View& view);
    // The target in window coordinates.
    Rect targetRect() const { return target_; }

    bool isMenuVisible() const { return menuView_ != nullptr; }
    // Showing needs items and a target view in a window; otherwise nothing happens.
    void setMenuVisible(bool visible, bool animated);
    // The bar while shown, else null.
    View* menuView() const { return menuView_.get(); }
    // As a tap on the item: hides the menu, then runs the action. False when not shown.
    bool performItemAtIndex(std::size_t index);

    void resetForTesting();

private:
    std::vector<MenuItem> items_;
    Rect target_;
    std::weak_ptr<View> targetView_;
    std::shared_ptr<View> menuView_;
};

}  // namespace qvs
