/*
 * Plays push, pop and swipe back by changing view frames, transforms and the opacity of one mask
 * view, then posts the matching end notification from the completion. A push leaves the covered
 * view scaled down with the mask on it, and a later pop or swipe starts from that state. Before a
 * pop or swipe, popViewInitFrame has to lay the mask over the view about to appear. A swipe then
 * runs through animationMovingOffset for the finger's moves and animationMoving for the release,
 * measured against the frame that the last push recorded.
 */
#include "UI/frame/QVSNavigationDefaultAnimation.h"

#include <algorithm>

#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

using qvs::AffineTransform;
using qvs::Rect;
using qvs::View;
using qvs::ViewController;

namespace {

// Also sets y to 0; only the size is kept from the current frame.
Rect atX(const View& view, double x) { return {x, 0, view.frame().width(), view.frame().height()}; }

AffineTransform coveredScale() {
    return AffineTransform::makeScale(QVSNavigationDefaultAnimation::kCoveredScale,
                                      QVSNavigationDefaultAnimation::kCoveredScale);
}

// Runs the changes animated over the default duration, or at once followed by the completion.
void run(bool animated, const std::function<void()>& changes, const std::function<void(bool finished)>& done) {
    if (animated) {
        View::animate(QVSNavigationDefaultAnimation::kDuration, changes, done);
    } else {
        // Here the completion has already run when the caller gets control back, unlike in the
        // animated case.
        changes();
        done(true);
    }
}

}  // namespace

QVSNavigationDefaultAnimation::QVSNavigationDefaultAnimation() : maskView_(std::make_shared<View>(Rect{})) {
    maskView_->setBackgroundColor(qvs::Color::blackColor());
    // Starts clear, so the first push has a fade to play, from 0 to 0.4.
    maskView_->setAlpha(0);
}

QVSNavigationDefaultAnimation::~QVSNavigationDefaultAnimation() = default;

// Parks the view just beyond the right edge, at x = 400 on a screen 400 wide; the push animation
// then slides it to 0.
void QVSNavigationDefaultAnimation::pushViewInitFrame(View& view, bool) { view.setFrame(atX(view, qvs::Screen::width())); }

void QVSNavigationDefaultAnimation::popViewInitFrame(View& view, bool) {
    // Over the screen that is uncovered, wherever a transition cut short left it: on any other
    // view it would stay dark once that view is shown again.
    if (maskView_->superview() == &view) return;
    // Sized from the bounds because the view may still carry the 0.9 scale from when it was
    // covered.
    maskView_->setFrame({0, 0, view.bounds().width(), view.bounds().height()});
    view.addSubview(maskView_);
}

void QVSNavigationDefaultAnimation::pushViewControllerAnimation(const std::shared_ptr<ViewController>& oldController,
                                                                const std::shared_ptr<ViewController>& newController,
                                                                bool animated) {
    std::shared_ptr<View> covered = oldController->view();
    std::shared_ptr<View> pushed = newController->view();
    maskView_->setFrame({0, 0, covered->frame().width(), covered->frame().height()});
    // One mask serves the whole stack, so a push onto a second screen moves it there from the
    // first.
    covered->addSubview(maskView_);
    // Empty unless a shared_ptr owns this object; the completion would then skip recording the
    // frame that swipes are measured against.
    std::weak_ptr<QVSNavigationDefaultAnimation> weak = weak_from_this();
    // A local copy lets the lambdas share ownership of the mask; naming the member in them would
    // capture a bare this.
    auto mask = maskView_;
    run(
        animated,
        [=] {
            pushed->setFrame(atX(*pushed, 0));
            covered->setTransform(coveredScale());
            mask->setAlpha(kMaskAlpha);
        },
        [=](bool finished) {
            // Recorded even when the push was cut short, and before posting, so an observer
            // already finds the new frame.
            if (auto self = weak.lock()) self->newOriginal_ = pushed->frame();
            if (finished)
                QVSNavigationTransition::post(QVSNavigationControllerPushFinishNotification, oldController,
                                              newController);
        });
}

void QVSNavigationDefaultAnimation::popViewControllerAnimation(const std::shared_ptr<ViewController>& oldController,
                                                               const std::shared_ptr<ViewController>& newController,
                                                               bool animated) {
    std::shared_ptr<View> leaving = oldController->view();
    std::shared_ptr<View> uncovered = newController->view();
    auto mask = maskView_;
    run(
        animated,
        [=] {
            leaving->setFrame(atX(*leaving, qvs::Screen::width()));
            uncovered->setTransform(AffineTransform::identity());
            mask->setAlpha(0);
        },
        [=](bool finished) {
            // A pop cut short keeps its mask in place and posts nothing; the next popViewInitFrame
            // moves the mask if another view needs it.
            if (!finished) return;
            mask->removeFromSuperview();
            QVSNavigationTransition::post(QVSNavigationControllerPopFinishNotification, oldController, newController);
        });
}

void QVSNavigationDefaultAnimation::animationMovingOffset(double offset,
                                                          const std::shared_ptr<ViewController>& oldController,
                                                          const std::shared_ptr<ViewController>& newController, bool) {
    // Clamped to the screen: an offset of -30 counts as 0, so the dragged view never moves left of
    // its resting place.
    double d = std::max(std::min(offset, qvs::Screen::width()), 0.0);
    View& dragged = *oldController->view();
    dragged.setFrame(atX(dragged, newOriginal_.x() + d));
    // Without a recorded size, the guards below avoid a division by zero and hold the covered
    // look.
    double w = newOriginal_.width(), h = newOriginal_.height();
    // The vertical factor divides by the height, so the view beneath never quite reaches full
    // height during the drag; the closing animation takes it the rest of the way.
    double sx = w > 0 ? kCoveredScale + (1 - kCoveredScale) * d / w : kCoveredScale;
    // With a 400 by 800 frame and d = 100, sx is 0.925 and sy 0.9125; at d = 400 they are 1 and
    // 0.95.
    double sy = h > 0 ? kCoveredScale + (1 - kCoveredScale) * d / h : kCoveredScale;
    newController->view()->setTransform(AffineTransform::makeScale(sx, sy));
    // Clears as the drag advances: a quarter of the width brings the opacity from 0.4 to 0.3.
    maskView_->setAlpha(w > 0 ? kMaskAlpha - kMaskAlpha * d / w : kMaskAlpha);
}

double QVSNavigationDefaultAnimation::movingEndOffestAnimated(bool) { return kThresholdFraction * qvs::Screen::width(); }

// The swipe's closing animations report even when something cuts them short: the container
// gives the window its touches back only on these reports.
void QVSNavigationDefaultAnimation::animationMoving(int state, const std::shared_ptr<ViewController>& oldController,
                                                    const std::shared_ptr<ViewController>& newController, bool) {
    std::shared_ptr<View> dragged = oldController->view();
    std::shared_ptr<View> beneath = newController->view();
    auto mask = maskView_;
    // A state other than the two handled here starts no animation and posts no notification.
    if (state == MovingComplete) {
        View::animate(
            kDuration,
            [=] {
                // Continues from wherever the finger let go and ends one view width to the right.
                dragged->setFrame(atX(*dragged, dragged->frame().width()));
                beneath->setTransform(AffineTransform::identity());
                mask->setAlpha(0);
            },
            [=](bool) {
                mask->removeFromSuperview();
                QVSNavigationTransition::post(QVSNavigationControllerMovingEndNotification, oldController,
                                              newController);
            });
    } else if (state == MovingReturn) {
        View::animate(
            kDuration,
            [=] {
                dragged->setFrame(atX(*dragged, 0));
                // Restores the look a finished push leaves, mask included, so the next swipe or
                // pop can start from it.
                beneath->setTransform(coveredScale());
                mask->setAlpha(kMaskAlpha);
            },
            [=](bool) {
                QVSNavigationTransition::post(QVSNavigationControllerMovingCancelNotification, oldController,
                                              newController);
            });
    }
}
