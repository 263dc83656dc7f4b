/*
 * Inspects the live view tree between actions and reports, as readable sentences, whatever leaves
 * the app unusable or half way through a transition. The main check first finds the screen on top,
 * then compares the container, the tab bar and the window's own children with what that screen may
 * show. A view or layer over much of the window is accepted only when a known owner explains it. A
 * separate walk lists activity indicators still spinning. The checks assume the app is at rest,
 * since a running transition looks just like one that never ended.
 */
#include "tests/monkey/MonkeyInvariants.h"

#include <algorithm>
#include <cmath>

#include "UI/account/QVSPersonPageViewController.h"
#include "UI/basicUI/QVSCycleScrollView.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/QVSLiveDetailFloorViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSNavigationDefaultAnimation.h"
#include "UI/frame/QVSTabbarController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace {

using qvs::Rect;
using qvs::View;
using qvs::ViewController;

// A view covers the screen when it hides at least this share of the window.
constexpr double kCoveringShare = 0.5;

// Gives the class, the frame and any visible text, such as: Label (10,20 300x44) "Hello".
// Coordinates are cut to whole numbers, so 19.8 prints as 19.
std::string describe(const View& view) {
    std::string line = view.className();
    const Rect f = view.frame();
    line += " (" + std::to_string(int(f.origin.x)) + "," + std::to_string(int(f.origin.y)) + " " +
            std::to_string(int(f.width())) + "x" + std::to_string(int(f.height())) + ")";
    if (const std::string text = view.visibleText(); !text.empty()) line += " \"" + text + "\"";
    return line;
}

std::string describe(const ViewController& screen) { return screen.className(); }

// Shown: in a window, itself and every view above it neither hidden nor transparent.
bool isShown(const View& view) {
    if (!view.window()) return false;
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    return true;
}

// Share of the window, from 0 to 1, that the view overlaps. The view's bounds are brought into
// window coordinates and clipped to the window, so parts that lie outside do not count. A 320x49
// bar at the bottom of a 320x568 window gives about 0.086.
double coveredShare(const View& view, const qvs::Window& window) {
    const Rect r = view.convertRectToView(view.bounds(), nullptr);
    const Rect w = window.bounds();
    const double width = std::min(r.origin.x + r.width(), w.width()) - std::max(r.origin.x, w.origin.x);
    const double height = std::min(r.origin.y + r.height(), w.height()) - std::max(r.origin.y, w.origin.y);
    // A side of zero or less means there is no overlap. Without this test two negative sides would
    // multiply to a positive share, and an empty window would divide by zero.
    if (width <= 0 || height <= 0 || w.width() <= 0 || w.height() <= 0) return 0;
    return width * height / (w.width() * w.height());
}

// Its window-filling place: the container's bounds, not slid aside nor shrunk.
bool fillsContainer(const View& view) {
    const View* container = view.superview();
    if (!container) return false;
    const Rect f = view.frame();
    const Rect b = container->bounds();
    // Horizontal place and width must match within one point, but the height need only exceed half
    // the container's and the vertical position is not checked. In a 320-wide container a view
    // left at x = -96 fails.
    return std::abs(f.origin.x - b.origin.x) < 1 && std::abs(f.width() - b.width()) < 1 && f.height() > b.height() / 2;
}

// The sheets a screen puts on the window itself while it shows (the diary list's item filter
// lies over the tab bar too).
bool sheetOf(ViewController* screen, const View& view) {
    // The cast gives null for a null screen or one of another type, and the answer is then false.
    // Sheets are matched by identity, so another view of the same class does not pass.
    auto* live = dynamic_cast<QVSLiveViewController*>(screen);
    return live && (&view == live->selectView().get() || &view == live->dimmingView().get());
}

// The screens that open the picture viewer, which covers the key window until a tap closes it.
// A screen counts with the child screens it shows (a tab's pages).
bool showsPictures(ViewController* screen) {
    if (!screen) return false;
    if (dynamic_cast<QVSLiveViewController*>(screen) || dynamic_cast<QVSDisgussTabViewController*>(screen) ||
        dynamic_cast<QVSPersonPageViewController*>(screen) || dynamic_cast<QVSLiveDetailViewController*>(screen) ||
        dynamic_cast<QVSLiveDetailFloorViewController*>(screen) || dynamic_cast<QVSLiveSerieViewController*>(screen))
        return true;
    // Goes down through the children, so a container counts as soon as one screen at any depth
    // below it can open the viewer.
    for (const auto& child : screen->childViewControllers())
        if (showsPictures(child.get())) return true;
    return false;
}

}  // namespace

// Returns one sentence for each broken rule, or an empty list when the screen is sound. It gathers
// as many findings as it can instead of stopping at the first, and ends early only when there is
// no window or the navigation container is not the window's root.
std::vector<std::string> brokenScreenInvariants(const QVSAppDelegate& app) {
    std::vector<std::string> broken;
    auto& application = qvs::Application::shared();
    qvs::Window* window = app.window.get();
    if (!window) return {"no window"};
    if (!window->isUserInteractionEnabled()) broken.push_back("the window takes no touches");
    if (application.isIgnoringInteractionEvents()) broken.push_back("the application ignores touches");
    const auto& nav = app.rootViewController;
    if (!nav || window->rootViewController() != nav) return broken;  // splash or guide
    if (nav->isViewLoaded() && !nav->view()->isUserInteractionEnabled())
        broken.push_back("the navigation container takes no touches");

    // The screen on top: the stack's top, or the last screen presented over it.
    ViewController* top = nav->topViewController().get();
    std::vector<const View*> screenViews;
    ViewController* presented = nav->presentedViewController().get();
    // Follows the chain of presented screens to the last one and notes their views as legitimate
    // children of the window. The depth limit and the test for a screen that presents itself keep
    // a cycle from hanging the check.
    for (int depth = 0; presented && depth < 8; ++depth) {
        top = presented;
        if (presented->isViewLoaded()) screenViews.push_back(presented->view().get());
        const auto& next = presented->presentedViewController();
        presented = next.get() == presented ? nullptr : next.get();
    }
    const bool modal = top != nav->topViewController().get();
    screenViews.push_back(nav->view().get());

    // Asking isViewLoaded first means view() is not called on a screen whose view was never
    // loaded.
    if (!top->isViewLoaded() || !isShown(*top->view())) {
        broken.push_back("the top screen " + describe(*top) + " is not on screen");
    } else if (!modal) {
        // The container's layout is checked only when nothing is presented over it; the rules
        // below expect the stack's top view to be the one showing.
        const View& topView = *top->view();
        if (topView.superview() != nav->view().get())
            broken.push_back("the top screen's view " + describe(topView) + " is not in the container");
        else if (!fillsContainer(topView))
            broken.push_back("the top screen's view is out of place: " + describe(topView));
        // The transform is compared by itself because the frame check ignores vertical moves and
        // would let a view shifted that way through.
        if (!(topView.transform() == qvs::AffineTransform::identity()))
            broken.push_back("the top screen's view is left shrunk or moved by a transform");
        // The mask belongs to the navigation animation and may exist between transitions; it is
        // reported only when it is still shown in a window.
        if (const auto& animation = nav->defaultAnimation(); animation && animation->maskView() &&
                                                             isShown(*animation->maskView()))
            broken.push_back("the transition's mask is left on " +
                             (animation->maskView()->superview() ? describe(*animation->maskView()->superview())
                                                                 : std::string("the window")));
        // At rest the container holds the top screen's view alone: a covered screen's view or
        // anything else left there is a transition that did not end.
        for (const auto& sub : nav->view()->subviews())
            if (sub.get() != &topView && isShown(*sub))
                broken.push_back("the container holds " + describe(*sub) + " beside the top screen's view");
    }

    const auto& viewControllers = nav->viewControllers();
    const auto& tabs = app.mainController;
    // The screen the user sees: the top one, or on the tabs the selected tab's.
    ViewController* shown = top;
    // With one screen on the stack and nothing presented, the tabs are in front, so the selected
    // tab's screen decides which overlays are allowed. The index is checked against both ends
    // first; if it is out of range, the top screen is kept.
    if (viewControllers.size() == 1 && !modal && tabs && tabs->selectedIndex() >= 0 &&
        tabs->selectedIndex() < static_cast<int>(tabs->controllers.size()))
        shown = tabs->controllers[static_cast<std::size_t>(tabs->selectedIndex())].get();
    if (viewControllers.size() == 1 && !modal) {
        // The bar can fail in two ways: missing or hidden, or present but moved wholly outside the
        // window. Any overlap at all satisfies the second test.
        const auto& bar = tabs ? tabs->tabbar() : nullptr;
        if (!bar || !isShown(*bar))
            broken.push_back("the root screen shows no tab bar");
        else if (coveredShare(*bar, *window) <= 0)
            broken.push_back("the tab bar is off the window: " + describe(*bar));
    }
    for (const auto& screen : viewControllers)
        if (!screen) broken.push_back("an empty entry in the navigation stack");

    // Views on the window itself: the screens' and, while shown, alerts and sheets; anything
    // else that hides the screen belongs to no screen.
    for (const auto& sub : window->subviews()) {
        // A child of the window passes if it is a screen's view, a visible alert, the shown
        // screen's sheet, or a picture viewer over a screen that can open one. An alert panel that
        // remains after it stops being visible has no owner. Anything unowned is still tolerated
        // below half the window: in a 320x568 window a 320x200 view covers 0.35 and passes, a
        // 320x300 one covers 0.53 and is reported.
        if (!sub || !isShown(*sub)) continue;
        bool owned = false;
        for (const View* screen : screenViews) owned = owned || sub.get() == screen;
        if (auto* panel = dynamic_cast<const qvs::AlertPanel*>(sub.get())) owned = owned || panel->isVisible();
        owned = owned || sheetOf(shown, *sub);
        owned = owned || (dynamic_cast<const QVSCycleScrollView*>(sub.get()) && showsPictures(shown));
        if (!owned && coveredShare(*sub, *window) >= kCoveringShare)
            broken.push_back("a view that no screen owns covers the screen: " + describe(*sub));
    }
    // Layers of no view on the window: the picture viewer's flights and backdrop.
    for (const auto& layer : window->layer().sublayers()) {
        // Layers that belong to a view are skipped here, because the loop above has already judged
        // their views.
        if (!layer || layer->view() || layer->isHidden() || layer->opacity() < 0.01) continue;
        const Rect f = layer->frame();
        const Rect w = window->bounds();
        // Compares the layer's full area with the window's, without clipping it to the window as
        // coveredShare does for views.
        if (f.width() * f.height() >= kCoveringShare * w.width() * w.height() && !showsPictures(shown))
            broken.push_back("a layer of no view covers the screen (" + std::to_string(int(f.width())) + "x" +
                             std::to_string(int(f.height())) + ")");
    }
    // The closing entry describes the screens for whoever reads the failure and is not a broken
    // rule itself, so the list's size is not the number of faults.
    if (!broken.empty()) broken.push_back(describeScreens(app));
    return broken;
}

// Puts the navigation state on one line, such as "the stack: A B; presented: C; the tab selected:
// D". The selected tab is named even when other screens cover the tabs.
std::string describeScreens(const QVSAppDelegate& app) {
    const auto& nav = app.rootViewController;
    if (!nav) return "no navigation container";
    std::string line = "the stack:";
    for (const auto& screen : nav->viewControllers()) line += " " + (screen ? describe(*screen) : std::string("null"));
    // The next step becomes null when a screen reports itself as presented, which would otherwise
    // repeat that screen without end.
    for (ViewController* presented = nav->presentedViewController().get(); presented;
         presented = presented->presentedViewController().get() == presented
                         ? nullptr
                         : presented->presentedViewController().get())
        line += "; presented: " + describe(*presented);
    const auto& tabs = app.mainController;
    if (tabs && tabs->selectedIndex() >= 0 && tabs->selectedIndex() < static_cast<int>(tabs->controllers.size()))
        line += "; the tab selected: " + describe(*tabs->controllers[static_cast<std::size_t>(tabs->selectedIndex())]);
    return line;
}

namespace {

// Walks the tree depth first and adds one line for each animating indicator. A hidden or
// transparent view ends its branch, since nothing below it can be seen; starting from the window,
// this gives each indicator the same test of its ancestors as isShown.
void findSpinning(const View& view, std::vector<std::string>& places) {
    if (view.isHidden() || view.alpha() < 0.01) return;
    if (auto* wheel = dynamic_cast<const qvs::ActivityIndicatorView*>(&view); wheel && wheel->isAnimating()) {
        std::string place = "a spinning indicator in";
        // Names the views upwards until one belongs to a view controller, which tells the reader
        // which screen the indicator is on. If none does, the path runs up to the root of the
        // tree.
        for (const View* v = view.superview(); v; v = v->superview()) {
            place += " " + v->className();
            if (v->viewController()) {
                place += " (the view of " + v->viewController()->className() + ")";
                break;
            }
        }
        places.push_back(place);
    }
    for (const auto& sub : view.subviews())
        if (sub) findSpinning(*sub, places);
}

}  // namespace

// Kept apart from the broken rules because an indicator may be spinning for good reason while
// something loads. Without a window the list is empty.
std::vector<std::string> spinningIndicatorPlaces(const QVSAppDelegate& app) {
    std::vector<std::string> places;
    if (app.window) findSpinning(*app.window, places);
    return places;
}
