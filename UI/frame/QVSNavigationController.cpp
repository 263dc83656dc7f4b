/*
 * Keeps a stack of screens, shows the top one and moves between them by push, pop and a finger
 * swipe. A pushed screen joins the stack at once, while a popped one stays on top of it until an
 * end notification arrives. The animation delegate moves the views; the notification handlers then
 * take out the view no longer needed. During a swipe isMoving_ is set, and pushes and pops wait in
 * deferred_ until it settles. From construction on the stack holds at least the root, which the
 * uses of back() rely on.
 */
#include "UI/frame/QVSNavigationController.h"

#include <algorithm>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationControllerAnimationDelegate.h"
#include "UI/frame/QVSNavigationDefaultAnimation.h"
#include "UI/frame/QVSSwipeBackGuard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

using qvs::GestureRecognizer;
using qvs::Notification;
using qvs::NotificationCenter;
using qvs::View;
using qvs::ViewController;

// rootViewController must not be null. Asking for its view loads it, so whatever the screen does
// on loading happens inside this constructor.
QVSNavigationController::QVSNavigationController(std::shared_ptr<ViewController> rootViewController) {
    defaultAnimation_ = std::make_shared<QVSNavigationDefaultAnimation>();
    // recognizer_ does not exist yet, so the setter cannot enable it; that is why the pan's
    // enabled state is set by hand further down.
    setAnimationDelegate(defaultAnimation_);

    const std::shared_ptr<View>& rootView = rootViewController->view();
    rootView->setFrame({0, 0, rootView->frame().width(), rootView->frame().height()});
    viewControllers_.push_back(rootViewController);
    rootViewController_ = rootViewController;

    // Nothing lies under the root, so its back button is hidden. A screen of another class gets
    // room for the bar in its scroll views instead.
    if (auto* basic = dynamic_cast<QVSBasicViewController*>(rootViewController.get())) {
        if (basic->navigationBar && basic->navigationBar->backBtn()) basic->navigationBar->backBtn()->setHidden(true);
    } else {
        insetSize4ScrollView(*rootViewController);
    }
    addChildViewController(rootViewController);
    view()->addSubview(rootView);

    // The recognizer may outlive the container while a finger is still on its view (a modal
    // container dismissed mid-drag): then the drag acts on nothing.
    std::weak_ptr<int> alive = alive_;
    auto pan = std::make_shared<qvs::PanGestureRecognizer>(
        [this, alive](GestureRecognizer& r) {
            if (!alive.expired()) paningGestureReceive(r);
        },
        this);
    pan->setEnabled(animationDelegate_ != nullptr);
    pan->setDelegate(this);
    setRecognizer(pan);

    // These notifications go through the shared center and so reach every living container. Each
    // handler therefore first checks that the screen named in the notification is its own top
    // screen.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(QVSNavigationControllerPushFinishNotification, [this](const Notification& n) { pushFinish(n); },
                       this);
    center.addObserver(QVSNavigationControllerPopFinishNotification, [this](const Notification& n) { popFinish(n); },
                       this);
    center.addObserver(QVSNavigationControllerMovingEndNotification,
                       [this](const Notification& n) { animationMovingEnd(n); }, this);
    center.addObserver(QVSNavigationControllerMovingCancelNotification,
                       [this](const Notification& n) { animationMovingCancel(n); }, this);
}

QVSNavigationController::~QVSNavigationController() {
    // A swipe turned the window's touches off; closed under the finger (a modal container that
    // closes itself), this container never sees the swipe's end that turns them back on.
    if (isMoving_) setWindowTouches(true);
    NotificationCenter::defaultCenter().removeObserver(this);
    // Cleared only while it still points here, so that a delegate set by someone else is left
    // alone.
    if (recognizer_ && recognizer_->delegate() == this) recognizer_->setDelegate(nullptr);
    animationDelegate_.reset();
}

void QVSNavigationController::setAnimationDelegate(std::shared_ptr<QVSNavigationControllerAnimationDelegate> delegate) {
    animationDelegate_ = std::move(delegate);
    // Without an animation delegate nothing could move the screens under the finger, so the pan is
    // switched off.
    if (recognizer_) recognizer_->setEnabled(animationDelegate_ != nullptr);
}

void QVSNavigationController::setRecognizer(std::shared_ptr<qvs::PanGestureRecognizer> recognizer) {
    // The old recognizer leaves the view while recognizer_ still holds it; after the assignment
    // there would be nothing left to remove it by.
    if (recognizer_) view()->removeGestureRecognizer(recognizer_.get());
    recognizer_ = std::move(recognizer);
    if (recognizer_) view()->addGestureRecognizer(recognizer_);
}

// ---- Push and pop ----

void QVSNavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    // The waiting push holds the controller itself, so it lives until the swipe ends. The pops
    // below hold their screens weakly, since a swipe may take those away.
    if (deferWhileSwiping([this, controller, animated] { pushViewController(controller, animated); })) return;
    animation_ = animated;
    // Read before the new screen is added, when back() is still the screen about to be covered.
    std::shared_ptr<ViewController> covered = viewControllers_.back();
    viewControllers_.push_back(controller);
    addChildViewController(controller);
    const std::shared_ptr<View>& pushedView = controller->view();
    // The start frame is set before the view is added, so it does not appear at its old place
    // first.
    if (animationDelegate_) animationDelegate_->pushViewInitFrame(*pushedView, animated);
    if (!dynamic_cast<QVSBasicViewController*>(controller.get())) insetSize4ScrollView(*controller);
    view()->addSubview(pushedView);
    // The covered view stays in place during the animation; pushFinish takes it out.
    if (animationDelegate_) animationDelegate_->pushViewControllerAnimation(covered, controller, animated);
}

std::shared_ptr<ViewController> QVSNavigationController::popViewControllerAnimated(bool animated) {
    // The root cannot be popped and is returned instead. animation_ is left alone during a swipe,
    // which still reads it for its own end.
    if (viewControllers_.size() < 2) {
        if (!isMoving_) animation_ = animated;
        return rootViewController_;
    }
    std::shared_ptr<ViewController> top = viewControllers_.back();
    // The screen asked to leave; when the swipe has already taken it away there is nothing left to do.
    std::weak_ptr<ViewController> leaving = top;
    if (deferWhileSwiping([this, leaving, animated] {
            // Pops only if the same screen is still on top. If the swipe was completed, a second
            // pop would take away the screen it uncovered.
            if (auto screen = leaving.lock(); screen && screen == viewControllers_.back())
                popViewControllerAnimated(animated);
        }))
        return top;
    animation_ = animated;
    // The top stays on the stack here; popFinish removes it when the animation has ended.
    animatePop(viewControllers_[viewControllers_.size() - 2], animated);
    return top;
}

std::shared_ptr<ViewController> QVSNavigationController::pop2RootViewControllerAnimated(bool animated) {
    if (deferWhileSwiping([this, animated] { pop2RootViewControllerAnimated(animated); })) return rootViewController_;
    animation_ = animated;
    if (viewControllers_.size() < 2) return rootViewController_;
    // Takes out what lies between the root and the top, so the top moves straight off the root.
    // With R, A, B, C, T this is dropEntries(1, 4), which leaves R and T.
    dropEntries(1, viewControllers_.size() - 1);
    animatePop(rootViewController_, animated);
    return rootViewController_;
}

std::shared_ptr<ViewController> QVSNavigationController::popManyViewControllerAnimated(bool animated, int howmany) {
    // Removes howmany screens in one animation. The return value is the root in each case, not the
    // screen that left.
    std::size_t s = viewControllers_.size();
    // Below one the top screen would be both the leaving and the uncovered one.
    if (s < 2 || howmany < 1 || static_cast<std::size_t>(howmany) >= s) {
        if (!isMoving_) animation_ = animated;
        return rootViewController_;
    }
    // With R, A, B, C, T and howmany 2 the index is 5 - 1 - 2 = 2, so B is uncovered. C is dropped
    // below without animation and T slides away. howmany 4 still works and uncovers the root; 5 is
    // refused above.
    std::size_t uncoveredIndex = s - 1 - static_cast<std::size_t>(howmany);
    std::shared_ptr<ViewController> uncovered = viewControllers_[uncoveredIndex];
    // After the swipe the same screen is uncovered, however many are then above it.
    std::weak_ptr<ViewController> target = uncovered;
    if (deferWhileSwiping([this, target, animated] {
            auto screen = target.lock();
            auto it = std::find(viewControllers_.begin(), viewControllers_.end(), screen);
            if (!screen || it == viewControllers_.end()) return;
            // If C, T lay above B and the swipe took T, the stack is R, A, B, C: 4 - 2 - 1 = 1
            // screen is left to pop. With B itself on top the result is 0 and nothing happens.
            long above = static_cast<long>(viewControllers_.end() - it) - 1;
            if (above > 0) popManyViewControllerAnimated(animated, static_cast<int>(above));
        }))
        return rootViewController_;
    animation_ = animated;
    dropEntries(uncoveredIndex + 1, s - 1);
    animatePop(uncovered, animated);
    return rootViewController_;
}

void QVSNavigationController::dropScreensAbove(const ViewController& kept) {
    // Drops the screens between kept and the top, without animation and with the top left in
    // place. The loop stops before the top, so nothing happens when kept is the top itself or is
    // not on the stack.
    for (std::size_t i = 0; i + 1 < viewControllers_.size(); ++i)
        if (viewControllers_[i].get() == &kept) return dropEntries(i + 1, viewControllers_.size() - 1);
}

void QVSNavigationController::dropEntries(std::size_t from, std::size_t to) {
    // The range includes from and excludes to; an empty one is normal, for instance when going to
    // the root from the second screen. The callers here pass the top's index as to, so the top is
    // not dropped.
    if (from >= to) return;
    for (std::size_t i = from; i < to; ++i) {
        // A screen whose push had not ended still has its view here; nobody would take it away.
        takeViewOut(*viewControllers_[i]);
        viewControllers_[i]->willMoveToParentViewController(nullptr);
        viewControllers_[i]->removeFromParentViewController();
    }
    // Erased in one go after the loop, because erasing inside it would shift the indexes still to
    // be visited.
    viewControllers_.erase(viewControllers_.begin() + static_cast<long>(from),
                           viewControllers_.begin() + static_cast<long>(to));
}

void QVSNavigationController::animatePop(const std::shared_ptr<ViewController>& uncovered, bool animated) {
    std::shared_ptr<ViewController> top = viewControllers_.back();
    if (animationDelegate_) animationDelegate_->popViewInitFrame(*uncovered->view(), animated);
    // Index 0 puts the uncovered view behind the top's view, which then moves away over it.
    view()->insertSubview(uncovered->view(), 0);
    if (animationDelegate_) animationDelegate_->popViewControllerAnimation(top, uncovered, animated);
}

// ---- End notifications ----

void QVSNavigationController::pushFinish(const Notification& notification) {
    QVSNavigationTransition t = QVSNavigationTransition::of(notification);
    // Ignores the pushes of other containers and those overtaken by a newer push or pop that
    // changed the top.
    if (!t.newController || t.newController != viewControllers_.back()) return;
    if (t.oldController) {
        // Testing isViewLoaded() first keeps view() from loading a view just to remove it.
        if (t.oldController->isViewLoaded()) t.oldController->view()->removeFromSuperview();
        if (auto* basic = dynamic_cast<QVSBasicViewController*>(t.oldController.get()))
            basic->pushFinishCallback(t.newController);
    }
    keepOnlyTopView();
}

void QVSNavigationController::popFinish(const Notification& notification) {
    QVSNavigationTransition t = QVSNavigationTransition::of(notification);
    // The leaving screen must still be the top, because finishPop removes the last entry without
    // looking at which one it is.
    if (!t.oldController || t.oldController != viewControllers_.back() || viewControllers_.size() < 2) return;
    finishPop(t.oldController, t.newController);
}

// leaving must be the last entry, with at least one more below it; both callers check this. The
// uncovered screen hears of the pop while the leaving one is still a child with its view in place.
void QVSNavigationController::finishPop(const std::shared_ptr<ViewController>& leaving,
                                        const std::shared_ptr<ViewController>& uncovered) {
    if (auto* basic = dynamic_cast<QVSBasicViewController*>(uncovered.get())) basic->popFinishCallback(leaving);
    leaving->view()->removeFromSuperview();
    leaving->willMoveToParentViewController(nullptr);
    leaving->removeFromParentViewController();
    viewControllers_.pop_back();
    keepOnlyTopView();
}

void QVSNavigationController::takeViewOut(ViewController& screen) {
    // The superview test spares a view that has meanwhile been placed elsewhere.
    if (screen.isViewLoaded() && screen.view()->superview() == view().get()) screen.view()->removeFromSuperview();
}

void QVSNavigationController::keepOnlyTopView() {
    // A transition cut short by a newer one never reports its end, so the view it covered or
    // uncovered may still be here; left above the top's view it would hide the top screen.
    for (std::size_t i = 0; i + 1 < viewControllers_.size(); ++i) takeViewOut(*viewControllers_[i]);
}

void QVSNavigationController::animationMovingEnd(const Notification& notification) {
    QVSNavigationTransition t = QVSNavigationTransition::of(notification);
    if (!t.oldController || t.oldController != viewControllers_.back()) return;
    // Touches come back before the stack is touched, and also when there is nothing to pop.
    resumeGesture();
    if (viewControllers_.size() >= 2) finishPop(t.oldController, t.newController);
    // Runs the waiting transitions last, so that they find the stack without the swiped screen.
    settleSwipe();
}

void QVSNavigationController::animationMovingCancel(const Notification& notification) {
    QVSNavigationTransition t = QVSNavigationTransition::of(notification);
    if (!t.oldController || t.oldController != viewControllers_.back()) return;
    resumeGesture();
    // The swipe was given up: the view beneath goes out again and the stack stays as it was.
    if (t.newController && t.newController->isViewLoaded()) t.newController->view()->removeFromSuperview();
    keepOnlyTopView();
    settleSwipe();
}

// True means the transition was stored and the caller must return without doing it; false means no
// swipe is under way and the caller goes on.
bool QVSNavigationController::deferWhileSwiping(std::function<void()> transition) {
    if (!isMoving_) return false;
    deferred_.push_back(std::move(transition));
    return true;
}

void QVSNavigationController::settleSwipe() {
    // Still set when there is no animation delegate, as then no end notification has reset it.
    if (isMoving_) resumeGesture();
    std::vector<std::function<void()>> waiting;
    // Swapped out before running: a transition that starts or waits for something new adds to the
    // emptied deferred_, not to the list being walked. They run in the order they were asked for.
    waiting.swap(deferred_);
    for (auto& transition : waiting) transition();
}

// ---- Pan back ----

bool QVSNavigationController::gestureRecognizerShouldBegin(GestureRecognizer&) {
    if (viewControllers_.empty()) return false;
    // A screen that does not implement the guard can be swiped back.
    const auto* guard = dynamic_cast<const QVSSwipeBackGuard*>(viewControllers_.back().get());
    return !guard || guard->allowsSwipeBack();
}

void QVSNavigationController::paningGestureReceive(GestureRecognizer& recognizer) {
    using State = qvs::GestureRecognizerState;
    const State state = recognizer.state();
    // Whether the drag counts is decided once, at its beginning: it needs two screens, no swipe
    // still settling and no running animation. The guard is told only about a drag that counts.
    if (state == State::Began) {
        // A swipe takes the stack as it stands: while a push or pop still moves the screens, its
        // end would take a view away from under the finger or leave the swipe without a screen.
        dragging_ = viewControllers_.size() >= 2 && !isMoving_ && !screensMoving();
        if (auto* guard = dynamic_cast<QVSSwipeBackGuard*>(viewControllers_.back().get()); guard && dragging_)
            guard->swipeBackWillBegin(*this);
    }
    // Later events of a drag refused at its beginning end here; this also ensures that a screen
    // beneath exists.
    if (!dragging_) return;
    // Read after the guard has been told, since it receives this container and can change the
    // stack, for example through dropScreensAbove.
    std::shared_ptr<ViewController> top = viewControllers_.back();
    std::shared_ptr<ViewController> beneath = viewControllers_[viewControllers_.size() - 2];
    // The key window's coordinates: the finger's distance must not move with the dragged view.
    qvs::Point location = recognizer.locationInView(nullptr);
    switch (state) {
    case State::Began:
        if (animationDelegate_) animationDelegate_->popViewInitFrame(*beneath->view(), animation_);
        // From here on pushes and pops are put off until the swipe's end has been handled.
        isMoving_ = true;
        startTouch_ = location;
        // After a finished push the view beneath was taken out, so it is put back behind the top's
        // view.
        if (!beneath->view()->superview()) view()->insertSubview(beneath->view(), 0);
        break;
    case State::Ended: {
        dragging_ = false;
        // Without a delegate nothing would ever report the end: the touches come back at once.
        if (!animationDelegate_) return settleSwipe();
        double threshold = animationDelegate_->movingEndOffestAnimated(animation_);
        // The distance must exceed the threshold. If that were 100 and the finger started at 20,
        // lifting it at 121 completes the swipe and at 120 returns the screen.
        int moving = location.x - startTouch_.x > threshold ? QVSNavigationControllerAnimationDelegate::MovingComplete
                                                            : QVSNavigationControllerAnimationDelegate::MovingReturn;
        // isMoving_ stays set while the screens glide to their place; animationMovingEnd or
        // animationMovingCancel clears it.
        animationDelegate_->animationMoving(moving, top, beneath, animation_);
        return;
    }
    case State::Cancelled:
    case State::Failed:
        dragging_ = false;
        if (!animationDelegate_) return settleSwipe();
        // An interrupted drag returns the screen however far it had come.
        animationDelegate_->animationMoving(QVSNavigationControllerAnimationDelegate::MovingReturn, top, beneath,
                                            animation_);
        return;
    default:
        break;
    }
    // Reached by the beginning and by each move, as the endings return above. Touches are off so
    // that nothing else reacts to them while the screens follow the finger.
    view()->setUserInteractionEnabled(false);
    setWindowTouches(false);
    // The distance is zero at the beginning, since startTouch_ was set to this same location.
    if (animationDelegate_) animationDelegate_->animationMovingOffset(location.x - startTouch_.x, top, beneath, animation_);
}

bool QVSNavigationController::screensMoving() const {
    const std::size_t n = viewControllers_.size();
    // Looks at the two topmost screens, the ones a transition moves: with 5 screens these are 3
    // and 4. The test on n keeps the unsigned subtraction from wrapping around with a single
    // screen.
    for (std::size_t i = n >= 2 ? n - 2 : 0; i < n; ++i) {
        const auto& screen = viewControllers_[i];
        if (screen->isViewLoaded() && screen->view()->isAnimatingWithoutInteraction()) return true;
    }
    return false;
}

// Undoes what a drag switched off, and clearing isMoving_ lets pushes and pops run directly again.
void QVSNavigationController::resumeGesture() {
    view()->setUserInteractionEnabled(true);
    setWindowTouches(true);
    isMoving_ = false;
}

void QVSNavigationController::setWindowTouches(bool enabled) {
    // The key window is looked up on each call; without one there is nothing to switch.
    if (qvs::Window* window = qvs::Application::shared().keyWindow()) window->setUserInteractionEnabled(enabled);
}

void QVSNavigationController::insetSize4ScrollView(ViewController& controller) {
    double barHeight = QVSNavigationBar::barHeight();
    // Looks at direct subviews only; a scroll view nested deeper keeps its insets.
    for (const std::shared_ptr<View>& sub : controller.view()->subviews()) {
        auto* scroll = dynamic_cast<qvs::ScrollView*>(sub.get());
        if (!scroll) continue;
        qvs::EdgeInsets inset = scroll->contentInset();
        // Only the top inset is replaced. The offset must go along with it: with a bar of 64, an
        // inset of 64 and an offset of -64 make the content start right under the bar instead of
        // behind it.
        inset.top = barHeight;
        scroll->setContentInset(inset);
        scroll->setContentOffset({0, -barHeight});
    }
}
