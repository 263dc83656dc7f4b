/*
 * Drives view controllers through loading, appearing, containment, presentation and status bar
 * changes, and checks the order of the calls they get. Screens made by the fixture append a line
 * per callback to one shared log, so a single comparison shows how the calls of several screens
 * interleave. Tests clear that log after their setup, so that an expected list holds just the
 * calls of the step under test. Animated presentations finish only when a test moves time on with
 * advance(); the unanimated ones here finish before the call returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/view/Application.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

using Log = std::vector<std::string>;

// A screen that logs its callbacks under its own name. The class name matters as well:
// TitleFallsBackToTheClassName expects it as the title of an untitled screen.
class Screen1 : public ViewController {
public:
    Screen1(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void loadView() override {
        // Logged ahead of the base call, so that the line stands before whatever the base class
        // does while loading.
        log_->push_back(name_ + " loadView");
        ViewController::loadView();
    }
    void viewDidLoad() override { log_->push_back(name_ + " viewDidLoad"); }
    // The suffix is added only for true, so an expected line without "animated" also asserts that
    // the flag was false.
    void viewWillAppear(bool a) override { log_->push_back(name_ + " viewWillAppear" + (a ? " animated" : "")); }
    void viewDidAppear(bool a) override { log_->push_back(name_ + " viewDidAppear" + (a ? " animated" : "")); }
    void viewWillDisappear(bool a) override { log_->push_back(name_ + " viewWillDisappear" + (a ? " animated" : "")); }
    void viewDidDisappear(bool a) override { log_->push_back(name_ + " viewDidDisappear" + (a ? " animated" : "")); }
    void willMoveToParentViewController(ViewController* p) override {
        // Records only whether there is a parent, not which one; a test that cares about the
        // parent's identity has to compare parentViewController() itself.
        log_->push_back(name_ + " willMoveToParent " + (p ? "parent" : "nil"));
    }
    void didMoveToParentViewController(ViewController* p) override {
        log_->push_back(name_ + " didMoveToParent " + (p ? "parent" : "nil"));
    }
    void didReceiveMemoryWarning() override { log_->push_back(name_ + " memoryWarning"); }
    bool prefersStatusBarHidden() const override { return hidesStatusBar; }
    // Changing this notifies nobody. A test sets it before the screen is shown, or calls
    // setNeedsStatusBarAppearanceUpdate() afterwards to have it read again.
    bool hidesStatusBar = false;

private:
    std::string name_;
    // Not owned: the log has to outlive the screen.
    Log* log_;
};

class ViewControllerTest : public test::UiTest {
protected:
    std::shared_ptr<Screen1> make(const std::string& name) { return std::make_shared<Screen1>(name, &log); }
    // A window showing `root`, the log cleared.
    std::shared_ptr<Window> show(const std::shared_ptr<ViewController>& root) {
        auto window = std::make_shared<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The root's own load and appear lines are dropped here, so tests built on show() start
        // from an empty log with the root already visible.
        log.clear();
        return window;
    }
};

TEST_F(ViewControllerTest, ViewLoadsOnFirstAccessOnly) {
    auto a = make("A");
    EXPECT_FALSE(a->isViewLoaded());
    // Asking isViewLoaded() must not itself load the view.
    EXPECT_TRUE(log.empty());
    // The raw pointer serves to check below that a second view() returns the same object; the log
    // staying at two lines shows that nothing was loaded again.
    View* v = a->view().get();
    EXPECT_EQ(log, (Log{"A loadView", "A viewDidLoad"}));
    EXPECT_EQ(a->view().get(), v);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(v->frame(), Screen::main().bounds());
    EXPECT_EQ(v->viewController(), a.get());
    EXPECT_EQ(v->nextResponder(), a.get());
}

TEST_F(ViewControllerTest, RootScreenAppearsWhenTheWindowShows) {
    auto root = make("R");
    auto window = std::make_shared<Window>();
    window->setRootViewController(root);
    EXPECT_TRUE(log.empty()) << "a hidden window neither loads nor shows its root";
    window->makeKeyAndVisible();
    // The lines come from makeKeyAndVisible(), since the log was still empty after the root was
    // set.
    EXPECT_EQ(log, (Log{"R loadView", "R viewDidLoad", "R viewWillAppear", "R viewDidAppear"}));
    EXPECT_EQ(window->subviews().front(), root->view());
    EXPECT_EQ(root->view()->frame(), window->bounds());
    EXPECT_TRUE(root->isViewVisible());
}

// What the navigation container does by hand: child, view on top; later view off, child gone;
// the screen below goes back in at index 0.
TEST_F(ViewControllerTest, PushLikeAddAndRemoveOfChildScreens) {
    auto container = make("C");
    auto window = show(container);
    auto below = make("B");
    container->addChildViewController(below);
    container->view()->addSubview(below->view());
    // Adding a child sends only the "will" call, so the container has to send this one itself once
    // the view is in place.
    below->didMoveToParentViewController(container.get());
    log.clear();

    auto top = make("T");
    container->addChildViewController(top);
    container->view()->addSubview(top->view());
    top->didMoveToParentViewController(container.get());
    // Taking the view out is enough to make B disappear; B stays a child of the container, which
    // is why one child is left at the end.
    below->view()->removeFromSuperview();
    EXPECT_EQ(log, (Log{"T willMoveToParent parent", "T loadView", "T viewDidLoad", "T viewWillAppear",
                        "T viewDidAppear", "T didMoveToParent parent", "B viewWillDisappear", "B viewDidDisappear"}));

    log.clear();
    // B goes in beneath T and gets its appear calls while T is still on top.
    container->view()->insertSubview(below->view(), 0);
    // Leaving mirrors joining: here the "will" call is made by hand, and
    // removeFromParentViewController() sends the "did" call with nil.
    top->willMoveToParentViewController(nullptr);
    top->view()->removeFromSuperview();
    top->removeFromParentViewController();
    EXPECT_EQ(log, (Log{"B viewWillAppear", "B viewDidAppear", "T willMoveToParent nil", "T viewWillDisappear",
                        "T viewDidDisappear", "T didMoveToParent nil"}));
    EXPECT_EQ(container->childViewControllers().size(), 1u);
    EXPECT_EQ(top->parentViewController(), nullptr);
}

TEST_F(ViewControllerTest, NestedScreensGetWillCallsBeforeDidCalls) {
    auto container = make("C");
    auto window = std::make_shared<Window>();
    // The window is visible before it has a root, so setting the root further down shows the whole
    // tree in one step.
    window->makeKeyAndVisible();
    auto child = make("K");
    container->addChildViewController(child);
    // C loads before K because the object expression container->view() is evaluated before the
    // argument, as C++17 guarantees. No appear calls follow yet, as the container is not in the
    // window.
    container->view()->addSubview(child->view());
    window->setRootViewController(container);
    // The grandchild's view moves with its parent's.
    EXPECT_EQ(log, (Log{"K willMoveToParent parent", "C loadView", "C viewDidLoad", "K loadView", "K viewDidLoad",
                        "C viewWillAppear", "K viewWillAppear", "C viewDidAppear", "K viewDidAppear"}));
}

TEST_F(ViewControllerTest, ViewOfAScreenOutsideTheTreeGetsNoCalls) {
    auto container = make("C");
    auto window = show(container);
    auto loose = make("L");
    // The view enters a visible window, but L was never added as a child, so only the loading
    // caused by view() is logged.
    container->view()->addSubview(loose->view());
    loose->view()->removeFromSuperview();
    EXPECT_EQ(log, (Log{"L loadView", "L viewDidLoad"}));
}

TEST_F(ViewControllerTest, PresentAndDismissAnimated) {
    auto root = make("R");
    auto window = show(root);
    auto modal = make("M");
    int completions = 0;
    root->presentViewController(modal, true, [&] { ++completions; });
    // Presenting starts with the covered screen: R is told it will disappear before M is told it
    // will appear. At the end the order turns round, with M's "did" call ahead of R's.
    EXPECT_EQ(log, (Log{"M loadView", "M viewDidLoad", "R viewWillDisappear animated", "M viewWillAppear animated"}));
    // The frame reads as its final value although the whole animation is still to run, so code
    // reading it meanwhile must not take it for the position on screen.
    EXPECT_EQ(modal->view()->frame().y(), 0) << "model value set at once";
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root.get());
    EXPECT_TRUE(modal->isBeingPresented());

    log.clear();
    // Stops 0.01 short of the end to show that neither "did" call comes early; the next advance
    // covers the rest.
    advance(ViewController::kModalDuration - 0.01);
    EXPECT_TRUE(log.empty());
    advance(0.01);
    EXPECT_EQ(log, (Log{"M viewDidAppear animated", "R viewDidDisappear animated"}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(root->view()->superview(), nullptr) << "the covered view leaves the window";
    EXPECT_FALSE(modal->isBeingPresented());

    // Presenting again while presenting is ignored.
    root->presentViewController(make("X"), false, [&] { ++completions; });
    // The first modal stays. The ignored request's completion does not run either, which the count
    // of 2 after the dismissal confirms.
    EXPECT_EQ(root->presentedViewController(), modal);

    log.clear();
    modal->dismissViewController(true, [&] { ++completions; });
    EXPECT_EQ(log, (Log{"M viewWillDisappear animated", "R viewWillAppear animated"}));
    // The root's view is back in the window as soon as the dismissal starts, while the modal is
    // still animating away.
    EXPECT_EQ(root->view()->superview(), window.get());
    log.clear();
    advance(ViewController::kModalDuration);
    EXPECT_EQ(log, (Log{"M viewDidDisappear animated", "R viewDidAppear animated"}));
    // One from presenting M and one from dismissing it.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_EQ(modal->view()->superview(), nullptr);
    // Only the root's view is left, so the presentation leaves no helper view behind in the
    // window.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ViewControllerTest, PresentFromAChildUsesItsTopParent) {
    auto root = make("R");
    auto window = show(root);
    auto child = make("K");
    root->addChildViewController(child);
    root->view()->addSubview(child->view());
    auto modal = make("M");
    bool done = false;
    // K asks, but its parent R becomes the presenter, and the modal's view goes straight into the
    // window rather than into R's view.
    child->presentViewController(modal, false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->view()->superview(), window.get());
    // K's view is still inside R's view, but R's view has left the window, so K is not visible.
    // Dismissing M brings both back.
    EXPECT_FALSE(child->isViewVisible());
    modal->dismissViewController(false);
    EXPECT_TRUE(child->isViewVisible());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, AScreenInAContainerSeesAndDismissesItsContainersPresentation) {
    auto root = make("R");
    auto window = show(root);
    auto tab = make("T");
    root->addChildViewController(tab);
    root->view()->addSubview(tab->view());

    // The container presents; its child sees that and dismisses it.
    auto modal = make("M");
    root->presentViewController(modal, false);
    EXPECT_EQ(tab->presentedViewController(), modal);
    bool done = false;
    // T presented nothing itself; the call reaches the modal presented by its container R.
    tab->dismissViewController(false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->view()->superview(), nullptr);

    // A screen inside a presented container: its presenter is the container's, and its dismiss
    // takes the whole container away, animated, running the completion at the end.
    auto container = make("C");
    auto inner = make("I");
    container->addChildViewController(inner);
    container->view()->addSubview(inner->view());
    root->presentViewController(container, false);
    EXPECT_EQ(inner->presentingViewController(), root.get());
    EXPECT_EQ(inner->presentedViewController(), nullptr);
    done = false;
    inner->dismissViewController(true, [&] { done = true; });
    // An animated dismissal holds its completion back until the full duration has passed.
    EXPECT_FALSE(done);
    advance(ViewController::kModalDuration);
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(container->view()->superview(), nullptr);
    EXPECT_TRUE(root->isViewVisible());
}

TEST_F(ViewControllerTest, PresentFromAScreenNotShownIsIgnored) {
    auto loose = make("L");
    bool done = false;
    loose->presentViewController(make("M"), false, [&] { done = true; });
    // A dropped request does not run its completion, so a caller cannot count on it to learn that
    // the presentation was refused.
    EXPECT_FALSE(done);
    EXPECT_EQ(loose->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, ChildMovesBetweenParents) {
    auto a = make("A"), b = make("B"), k = make("K");
    a->addChildViewController(k);
    b->addChildViewController(k);
    // Joining B takes K out of A first, and that removal sends only didMoveToParent nil, with no
    // "will" call for it. The last line is B's own "will" call; no "did" call follows, since the
    // test makes none.
    EXPECT_EQ(log, (Log{"K willMoveToParent parent", "K didMoveToParent nil", "K willMoveToParent parent"}));
    EXPECT_TRUE(a->childViewControllers().empty());
    EXPECT_EQ(k->parentViewController(), b.get());
}

TEST_F(ViewControllerTest, MemoryWarningReachesEveryScreenOfEveryWindow) {
    auto root = make("R");
    auto window = show(root);
    auto child = make("K");
    // K's view is never added or loaded, so the warning must travel through the child list and not
    // through the views.
    root->addChildViewController(child);
    auto modal = make("M");
    root->presentViewController(modal, false);
    log.clear();
    Application::shared().receiveMemoryWarning();
    // M is reached although it is no child of R. The order is the screen, then its children, then
    // what it presents.
    EXPECT_EQ(log, (Log{"R memoryWarning", "K memoryWarning", "M memoryWarning"}));
}

TEST_F(ViewControllerTest, TitleFallsBackToTheClassName) {
    auto root = make("R");
    // The bare class name is expected, without the namespaces the class sits in.
    EXPECT_EQ(root->titleOrClassName(), "Screen1");
    root->setTitle("首页");
    EXPECT_EQ(root->titleOrClassName(), "首页");
}

TEST_F(ViewControllerTest, StatusBarKeepsWhatTheApplicationSetAsScreensAppear) {
    Application& app = Application::shared();
    EXPECT_FALSE(app.viewControllerBasedStatusBarAppearance());
    EXPECT_EQ(app.statusBarOrientation(), InterfaceOrientation::Portrait);
    app.setStatusBarStyle(StatusBarStyle::LightContent);
    app.setStatusBarHidden(true);

    auto root = make("R");
    auto window = show(root);
    auto modal = make("M");
    root->presentViewController(modal, false);
    modal->setNeedsStatusBarAppearanceUpdate();
    // Both screens prefer a visible bar, as hidesStatusBar is false, and M even asks for an
    // update. With screen-based appearance off, the application's setting still wins.
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    // A hidden bar takes no room, so the application frame is the whole screen.
    EXPECT_EQ(Screen::main().applicationFrame(), Screen::main().bounds());

    app.setStatusBarHidden(false);
    modal->dismissViewController(false);
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    // With the bar visible, its 20 points come off the top: y is 20 and the height 548, which puts
    // the bottom edge at 568.
    EXPECT_EQ(Screen::main().applicationFrame(), (Rect{0, 20, 320, 548}));
}

TEST_F(ViewControllerTest, StatusBarFollowsTheTopScreenWhenScreensDecideIt) {
    Application::shared().setViewControllerBasedStatusBarAppearance(true);
    auto root = make("R");
    root->hidesStatusBar = true;
    auto window = show(root);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    root->hidesStatusBar = false;
    // Needed after changing the field, as the screen is already showing and no appearance change
    // would prompt a new look at it.
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    auto modal = make("M");
    modal->hidesStatusBar = true;
    root->presentViewController(modal, false);
    // The root now wants the bar visible, so a hidden bar can only come from the presented
    // screen's preference.
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
}

// A screen that takes first responder (for the edit menu) leaves no trace of it once its view
// has left the window or the screen is gone: the window's next first responder must not reach it.
class RespondingScreen : public ViewController {
public:
    // Without this the ASSERT_TRUE on becomeFirstResponder() below would have nothing to rest on.
    bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(ViewControllerTest, AFirstResponderScreenStopsBeingSoWhenItLeavesOrGoes) {
    auto container = make("C");
    auto window = show(container);
    // The first pass removes the view while the screen lives on; the second destroys the screen
    // while its view is still in the window.
    for (bool freed : {false, true}) {
        SCOPED_TRACE(freed);
        auto screen = std::make_shared<RespondingScreen>();
        container->addChildViewController(screen);
        container->view()->addSubview(screen->view());
        ASSERT_TRUE(screen->becomeFirstResponder());
        EXPECT_EQ(window->firstResponder(), screen.get());
        if (freed) {
            // The container has to let go of the screen first, or the reset() below would not
            // destroy it.
            screen->removeFromParentViewController();
            auto keep = screen->view();  // the view outlives its screen, still in the window
            screen.reset();
            EXPECT_EQ(window->firstResponder(), nullptr);
            keep->removeFromSuperview();
        } else {
            screen->view()->removeFromSuperview();
            EXPECT_EQ(window->firstResponder(), nullptr);
            EXPECT_FALSE(screen->isFirstResponder());
            // The same container serves the next pass, so the screen is detached from it here.
            screen->removeFromParentViewController();
        }
    }
}

}  // namespace
}  // namespace qvs
