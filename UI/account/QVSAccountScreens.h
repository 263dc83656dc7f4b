#pragma once
// What the menu screens of the account area share: pushing on and popping the application's
// navigation container, and the menu table.

#include <memory>
#include <string>

namespace qvs {
class TableView;
class View;
class ViewController;
}  // namespace qvs

namespace QVSAccountScreens {

// Pushes `screen`, animated, on the application delegate's rootViewController; nothing
// without one.
void pushOnRoot(std::shared_ptr<qvs::ViewController> screen);
// Pops the top screen of rootViewController, animated.
void popRoot();
// The table of a menu screen: as large as `view` and added to it, no separator lines, the
// screen's tiled background, a 49-point bottom inset for the tab bar.
std::shared_ptr<qvs::TableView> makeMenuTable(qvs::View& view);

}  // namespace QVSAccountScreens
