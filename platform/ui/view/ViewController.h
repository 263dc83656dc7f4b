#pragma once
// A screen: owns its view (made on first access of view(): loadView(), then viewDidLoad()),
// its child screens and the screen it presents.
//
// Appearance follows the phone: when a screen's view goes into a window, the screen (if it is
// a window's root, a presented screen or a child of another screen) gets viewWillAppear, then
// viewDidAppear once the move is done; leaving a window gives viewWillDisappear and
// viewDidDisappear. A moving subtree calls every screen in it, parents before children, all
// the will-calls before the did-calls. Containers that add and remove child views by hand get
// these calls at the moment of the move (animated = false). present/dismiss call them around
// their animation with the animated flag.
//
// Ownership: a screen holds its view, its children and its presented screen strongly, its
// parent and presenting screen weakly (raw pointers cleared on removal).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view/Responder.h"

namespace qvs {

class View;
class Window;

enum class StatusBarStyle { Default = 0, LightContent = 1 };

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    // ---- The view ----
    // Loads the view on first access.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Sets the view without loading (a subclass's loadView does this).
    void setView(std::shared_ptr<View> view);
    // Default: a plain view of the screen's bounds.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // ---- Appearance ----
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Whether the view is in a window and viewDidAppear came last.
    bool isViewVisible() const { return appearance_ == Appearance::Appeared; }
    // For containers that manage appearance themselves.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // ---- Title, status bar, memory ----
    // The title; when none is set the class name is the fallback shown.
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::string titleOrClassName() const;
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    // Applies the top screen's preferences to the application's status bar, only when the
    // application lets screens decide it (Application::viewControllerBasedStatusBarAppearance).
    void setNeedsStatusBarAppearanceUpdate();
    // The application's memory warning reaches every screen in a window's tree.
    virtual void didReceiveMemoryWarning() {}

    // ---- Child screens ----
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    ViewController* parentViewController() const { return parent_; }
    // Calls child->willMoveToParentViewController(this) (not didMove: the container calls that
    // when its transition is done). A child of another screen is removed from it first.
    void addChildViewController(std::shared_ptr<ViewController> child);
    // Calls didMoveToParentViewController(nullptr) (the container calls willMove(nullptr) first).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }

    // ---- Modal screens ----
    // Shown over the whole window. A child screen presents from its topmost parent. A screen
    // that already presents one, or whose view is in no window, ignores the call (the
    // completion never runs), as the phone does. Animated, the view slides up from the bottom
    // in kModalDuration; the covered view leaves the window once it is done.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this screen (or the nearest container above it) presents, or, when they
    // present nothing, the presented screen it is in from its presenter. The completion runs
    // once the presented view has left the window.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // What this screen or the nearest container above it presents (null when none does).
    const std::shared_ptr<ViewController>& presentedViewController() const;
    // Who presented this screen, or the nearest presented container it is in.
    ViewController* presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    static constexpr double kModalDuration = 0.4;

    Responder* nextResponder() const override;

private:
    friend class Application;
    friend class View;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    bool receivesAppearanceCalls() const;
    void viewWillMoveToWindow(bool intoWindow);
    void viewDidMoveToWindow(bool intoWindow);
    void forwardAppearance(Appearance to, bool animated);
    void sendMemoryWarningRecursively();

    std::shared_ptr<View> view_;
    std::string title_;
    std::vector<std::shared_ptr<ViewController>> children_;
    ViewController* parent_ = nullptr;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    Window* windowRootOf_ = nullptr;
    Appearance appearance_ = Appearance::Disappeared;
    bool manualAppearance_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool loadingView_ = false;
};

}  // namespace qvs
