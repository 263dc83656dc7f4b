#pragma once
// What the account screens share: pushing on the application's navigation container, a
// toast over the window, and the "back.png" back button with its enlarged touch area.

#include <memory>
#include <string>

namespace qvs {
class Button;
class TableView;
class View;
class ViewController;
}  // namespace qvs

class QVSBasicViewController;

namespace QVSAccountScreens {

// Pushes `screen`, animated, on the application delegate's rootViewController; nothing
// without one.
void pushOnRoot(std::shared_ptr<qvs::ViewController> screen);
// Pops the top screen of rootViewController, animated.
void popRoot();
// The toast of the application delegate's errorView, over its window.
void showToast(const std::string& text);
// A 30-point back button with "back.png" whose touch area reaches 20 points above, 30 to the
// right and 10 below and to the left; a tap runs the screen's goback().
std::shared_ptr<qvs::Button> makeBackButton(QVSBasicViewController& screen);

// The table of a menu screen: as large as `view` and added to it, no separator lines, the
// screen's tiled background, a 49-point bottom inset for the tab bar.
std::shared_ptr<qvs::TableView> makeMenuTable(qvs::View& view);

}  // namespace QVSAccountScreens
