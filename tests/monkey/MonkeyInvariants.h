#pragma once
// What must hold of the running app whenever no transition runs, however it was driven: the
// window takes touches, the top screen of the navigation stack (or the screen it presents) is
// the one on screen with its view in the container, the tab bar shows on the root screen, and
// nothing covers the screen that no screen owns. One line per broken rule; empty when all hold.

#include <string>
#include <vector>

class QVSAppDelegate;

std::vector<std::string> brokenScreenInvariants(const QVSAppDelegate& app);

// The navigation stack, the screen presented over it and the tab shown, for reports.
std::string describeScreens(const QVSAppDelegate& app);

// Where each spinning activity indicator of the window sits: the classes of the views from it
// up to the nearest screen's view, and that screen.
std::vector<std::string> spinningIndicatorPlaces(const QVSAppDelegate& app);
