#pragma once
// Finding views in a tree and printing it, for tests and for people looking at a screen:
// by the text a view shows, by tag, by class name; a dump of class, frame, text and hidden
// flag, one view a line, indented by depth.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qvs {

class View;

// Every view below and including `root` that matches, depth first, subviews in order.
std::vector<View*> findViews(View& root, const std::function<bool(const View&)>& match);
// The first view whose visibleText() is `text` (exactly, or containing it when `partial`) and
// that is showing (not hidden itself or above); null when none.
View* findViewWithText(View& root, std::string_view text, bool partial = false);
View* findViewWithTag(View& root, long tag);
std::vector<View*> findViewsOfClass(View& root, std::string_view className);
// Whether the view and every view above it are shown (not hidden, alpha from 0.01).
bool isShowing(const View& view);

// Lines like `Label (10, 20, 100, 21) "首页"` and ` hidden` at the end when hidden.
std::string dumpViewTree(const View& root);

}  // namespace qvs
