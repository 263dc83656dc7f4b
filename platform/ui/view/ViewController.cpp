/*
 * Loads a screen's view on demand, turns window moves into paired appearance calls, and runs
 * containment and modal presentation. Window moves and the modal code both end in
 * forwardAppearance(), a small state machine over appearance_ that decides which hooks run.
 * Presenting and dismissing set manualAppearance_ on the screens involved, which mutes the calls
 * from window moves, then drive the state machine themselves with the caller's animated flag. Both
 * keep their closing steps in a finish closure, run at once or when the slide ends.
 */
#include "platform/ui/view/ViewController.h"

#include <algorithm>

#include "platform/ui/view/Application.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

// The screen and its children, parents first, whose views are in a window now.
void collectShown(ViewController* vc, std::vector<std::shared_ptr<ViewController>>& out) {
    // The loaded test comes first because view() would otherwise load the view. A screen outside a
    // window ends the walk there, so its children are not looked at. The list holds strong
    // pointers, which keep the screens alive while hooks run.
    if (!vc->isViewLoaded() || !vc->view()->window()) return;
    out.push_back(std::static_pointer_cast<ViewController>(vc->shared_from_this()));
    for (const auto& child : vc->childViewControllers()) collectShown(child.get(), out);
}

// The screen and its children with loaded views, parents first.
void collectLoaded(ViewController* vc, std::vector<std::shared_ptr<ViewController>>& out) {
    if (!vc->isViewLoaded()) return;
    out.push_back(std::static_pointer_cast<ViewController>(vc->shared_from_this()));
    for (const auto& child : vc->childViewControllers()) collectLoaded(child.get(), out);
}

}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Other owners may keep the children, the presented screen or the view alive, so their raw
    // pointers back to this screen are cleared. The comparisons with this spare pointers that
    // already name another screen.
    for (auto& child : children_) child->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    // A screen that was first responder must not be left as its window's.
    if (view_ && view_->window() && view_->window()->firstResponder_ == this) view_->window()->firstResponder_ = nullptr;
}

// ---- The view ----

const std::shared_ptr<View>& ViewController::view() {
    // loadingView_ stops recursion: when loadView() itself calls view(), it gets whatever view_
    // holds so far, possibly null. Setting the view to null later makes the next access load again
    // and repeat viewDidLoad().
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view may have been handed to another screen already, so its back pointer is cleared
    // only while it still names this one.
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

// ---- Appearance ----

bool ViewController::receivesAppearanceCalls() const {
    // A screen whose view was put in a window by hand, with no parent, window or presenter linked
    // to it, gets no automatic calls.
    return parent_ != nullptr || windowRootOf_ != nullptr || presenting_ != nullptr;
}

void ViewController::viewWillMoveToWindow(bool intoWindow) {
    if (manualAppearance_ || !receivesAppearanceCalls()) return;
    forwardAppearance(intoWindow ? Appearance::Appearing : Appearance::Disappearing, false);
}

void ViewController::viewDidMoveToWindow(bool intoWindow) {
    if (manualAppearance_ || !receivesAppearanceCalls()) return;
    forwardAppearance(intoWindow ? Appearance::Appeared : Appearance::Disappeared, false);
}

// Keeps the calls paired: a did-call comes only after its will-call, and nothing repeats.
void ViewController::forwardAppearance(Appearance to, bool animated) {
    switch (to) {
    case Appearance::Appearing:
        // Coming from Disappearing is let through, so a reversed transition gives viewWillAppear
        // without a viewDidDisappear before it.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
        break;
    case Appearance::Appeared:
        if (appearance_ == Appearance::Appeared) return;
        // Supplies a missing will-call: going straight from Disappeared to Appeared runs
        // viewWillAppear, then viewDidAppear. The state is stored before each hook, so a hook that
        // asks for the same step again returns at the top.
        if (appearance_ != Appearance::Appearing) {
            appearance_ = Appearance::Appearing;
            viewWillAppear(animated);
        }
        appearance_ = Appearance::Appeared;
        viewDidAppear(animated);
        setNeedsStatusBarAppearanceUpdate();
        break;
    case Appearance::Disappearing:
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
        break;
    case Appearance::Disappeared:
        if (appearance_ == Appearance::Disappeared) return;
        if (appearance_ != Appearance::Disappearing) {
            appearance_ = Appearance::Disappearing;
            viewWillDisappear(animated);
        }
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(animated);
        break;
    }
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    forwardAppearance(isAppearing ? Appearance::Appearing : Appearance::Disappearing, animated);
}

void ViewController::endAppearanceTransition() {
    // Completes whichever half is open; in the settled states Appeared and Disappeared it does
    // nothing.
    if (appearance_ == Appearance::Appearing) forwardAppearance(Appearance::Appeared, false);
    else if (appearance_ == Appearance::Disappearing) forwardAppearance(Appearance::Disappeared, false);
}

// ---- Title, status bar, memory ----

std::string ViewController::titleOrClassName() const { return title_.empty() ? className() : title_; }

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    if (!Application::shared().viewControllerBasedStatusBarAppearance()) return;
    // The screen on top of the window's root chain decides.
    const ViewController* root = this;
    while (root->parent_) root = root->parent_;
    while (root->presenting_) root = root->presenting_;
    // The climb goes through parents, then presenters; a chain that does not end at a window's
    // root leaves the status bar alone. Example: child C of container N, presented by root R,
    // climbs C, N, R, then descends to N, so N's preferences are applied, not C's.
    if (!root->windowRootOf_) return;
    const ViewController* top = root;
    while (top->presented_) top = top->presented_.get();
    Application::shared().setStatusBarHidden(top->prefersStatusBarHidden());
    Application::shared().setStatusBarStyle(top->preferredStatusBarStyle());
}

void ViewController::sendMemoryWarningRecursively() {
    auto keep = shared_from_this();
    didReceiveMemoryWarning();
    // Copied after this screen's own hook, so children it dropped there are skipped, and a child's
    // hook may change children_ without upsetting the loop.
    auto children = children_;
    for (auto& child : children) child->sendMemoryWarningRecursively();
    if (auto presented = presented_) presented->sendMemoryWarningRecursively();
}

// ---- Child screens ----

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    // The hook runs before the link is made: parent_ is still null and the child is not yet in
    // children_.
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    // The parent's list may hold the last strong pointer to this screen; without this one the
    // erase could destroy it before parent_ is cleared. The view is not touched here, so taking it
    // out of its superview is up to the container.
    auto keep = shared_from_this();
    auto& list = parent->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; }), list.end());
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

// ---- Modal screens ----

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    ViewController* host = this;
    while (host->parent_) host = host->parent_;
    if (!controller || controller.get() == host || host->presented_ || controller->presenting_ || controller->parent_)
        return;
    if (!host->isViewLoaded() || !host->view_->window()) return;
    Window* window = host->view_->window();
    auto self = std::static_pointer_cast<ViewController>(host->shared_from_this());

    // Linked before the view is loaded, so the new screen's loadView() and viewDidLoad() can
    // already find their presenter.
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->beingPresented_ = true;

    const std::shared_ptr<View>& view = controller->view();
    std::vector<std::shared_ptr<ViewController>> leaving, coming;
    collectShown(host, leaving);
    // All are muted before the first hook runs, so a hook that moves another listed screen's view
    // causes no extra calls.
    for (auto& vc : leaving) vc->manualAppearance_ = true;
    for (auto& vc : leaving) vc->forwardAppearance(Appearance::Disappearing, animated);

    Rect full = window->bounds();
    // Animated, the view starts one window height down: in a 320 by 480 window at the origin it
    // begins at y = 480 and slides to 0.
    view->setFrame(animated ? full.offsetBy(0, full.height()) : full);
    std::vector<std::shared_ptr<ViewController>> loaded;
    // These screens are not in a window yet, so collectShown() cannot find them; muting the loaded
    // ones keeps addSubview() from sending calls with animated = false. Afterwards the mute stays
    // only on those that really came into the window.
    collectLoaded(controller.get(), loaded);
    for (auto& vc : loaded) vc->manualAppearance_ = true;
    window->addSubview(view);
    collectShown(controller.get(), coming);
    for (auto& vc : loaded) vc->manualAppearance_ = false;
    for (auto& vc : coming) vc->manualAppearance_ = true;
    for (auto& vc : coming) vc->forwardAppearance(Appearance::Appearing, animated);

    // Captured by value, so both screens, the lists and the completion outlive this call until the
    // slide ends.
    auto finish = [self, controller, leaving, coming, animated, completion = std::move(completion)] {
        for (auto& vc : coming) {
            vc->forwardAppearance(Appearance::Appeared, animated);
            vc->manualAppearance_ = false;
        }
        // The covered view stays behind the slide until now. It is left in place if this
        // presentation has ended meanwhile. The leaving screens are still muted, so the removal
        // itself sends nothing and the loop below gives the did-calls.
        if (self->view_ && self->presented_ == controller) self->view_->removeFromSuperview();
        for (auto& vc : leaving) {
            vc->forwardAppearance(Appearance::Disappeared, animated);
            vc->manualAppearance_ = false;
        }
        controller->beingPresented_ = false;
        if (completion) completion();
    };
    if (animated) {
        View::animate(kModalDuration, 0, AnimationOption::CurveEaseInOut, [&] { view->setFrame(full); },
                      [finish](bool) { finish(); });
    } else {
        finish();
    }
}

const std::shared_ptr<ViewController>& ViewController::presentedViewController() const {
    // The function returns a reference, so the null answer needs an object that outlives the call.
    static const std::shared_ptr<ViewController> none;
    for (const ViewController* vc = this; vc; vc = vc->parent_)
        if (vc->presented_) return vc->presented_;
    return none;
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* vc = this; vc; vc = vc->parent_)
        if (vc->presenting_) return vc->presenting_;
    return nullptr;
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    if (!presented_) {
        // A screen inside a container acts for it: the container's presentation, or the
        // container itself when it was presented.
        ViewController* container = parent_;
        while (container && !container->presented_) container = container->parent_;
        // Example: C sits in container N, which R presented. If neither C nor N presents anything,
        // the search climbs from C to N, finds R, and R dismisses N. With no presenter either,
        // nothing happens and the completion is dropped.
        if (container) container->dismissViewController(animated, std::move(completion));
        else if (ViewController* presenter = presentingViewController())
            presenter->dismissViewController(animated, std::move(completion));
        return;
    }
    auto controller = presented_;
    // A second call during the slide is ignored and its completion does not run.
    if (controller->beingDismissed_) return;
    // Screens presented above the one leaving go first, at once.
    if (controller->presented_) controller->dismissViewController(false);
    // Read after the inner dismissal on purpose: a screen covered by another has its view out of
    // the window, and dismissing the upper one puts it back. Read earlier, the window would be
    // null and the slide skipped.
    Window* window = controller->isViewLoaded() ? controller->view_->window() : nullptr;
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    controller->beingDismissed_ = true;

    std::vector<std::shared_ptr<ViewController>> leaving, coming;
    collectShown(controller.get(), leaving);
    for (auto& vc : leaving) vc->manualAppearance_ = true;
    for (auto& vc : leaving) vc->forwardAppearance(Appearance::Disappearing, animated);
    if (window && view()) {
        std::vector<std::shared_ptr<ViewController>> loaded;
        collectLoaded(this, loaded);
        for (auto& vc : loaded) vc->manualAppearance_ = true;
        view_->setFrame(window->bounds());
        // Goes under the leaving view, so the slide uncovers it. The same muting as in presenting
        // keeps this move from sending its own calls.
        window->insertSubviewBelow(view_, controller->view_.get());
        collectShown(this, coming);
        for (auto& vc : loaded) vc->manualAppearance_ = false;
        for (auto& vc : coming) vc->manualAppearance_ = true;
        for (auto& vc : coming) vc->forwardAppearance(Appearance::Appearing, animated);
    }

    auto finish = [self, controller, leaving, coming, animated, completion = std::move(completion)] {
        if (controller->isViewLoaded()) controller->view_->removeFromSuperview();
        for (auto& vc : leaving) {
            vc->forwardAppearance(Appearance::Disappeared, animated);
            vc->manualAppearance_ = false;
        }
        for (auto& vc : coming) {
            vc->forwardAppearance(Appearance::Appeared, animated);
            vc->manualAppearance_ = false;
        }
        // Released after the did-calls, so a hook there that tries to present from this screen is
        // ignored, while the completion below can present again.
        if (self->presented_ == controller) self->presented_.reset();
        controller->presenting_ = nullptr;
        controller->beingDismissed_ = false;
        if (completion) completion();
    };
    // Without a window there is nothing to slide, so the closing steps run at once.
    if (animated && window) {
        Rect away = window->bounds().offsetBy(0, window->bounds().height());
        View::animate(kModalDuration, 0, AnimationOption::CurveEaseInOut, [&] { controller->view_->setFrame(away); },
                      [finish](bool) { finish(); });
    } else {
        finish();
    }
}

// Skips the screen's own view and passes on to that view's superview; null when the view is not
// loaded or has no superview.
Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

}  // namespace qvs
