/*
 * Moves and scales two controllers' views for a push, a pop and a drag back, then posts the
 * matching end notification. An animated push parks the new view at half size past the right edge,
 * animates both views and records their resting frames. animationMovingOffset interpolates from
 * those frames during a drag, and animationMoving completes or undoes the drag on release. The
 * controllers swap roles between calls: the new one is on top in a push, the old one in a pop or a
 * drag.
 */
#include "UI/frame/QVSNavigationZoomInAnimation.h"

#include <algorithm>

#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

using qvs::AffineTransform;
using qvs::Point;
using qvs::View;
using qvs::ViewController;

namespace {

// Scales the view about its centre and places its scaled frame's left edge at x, its centre
// on the superview's middle (or its own height's middle without one).
void place(View& view, double sx, double sy, double left) {
    view.setTransform(AffineTransform::makeScale(sx, sy));
    // The scaled width is worked out from the bounds: 320 wide at scale 0.5 with left 370 gives a
    // width of 160 and a centre x of 450.
    double width = view.bounds().width() * sx;
    double middle = view.superview() ? view.superview()->bounds().height() / 2 : view.bounds().height() / 2;
    view.setCenter({left + width / 2, middle});
}

void restore(View& view) {
    // The transform is dropped first, so the frame is set on an unscaled view.
    view.setTransform(AffineTransform::identity());
    view.setFrame({0, 0, view.bounds().width(), view.bounds().height()});
}

}  // namespace

void QVSNavigationZoomInAnimation::pushViewInitFrame(View& view, bool animated) {
    if (animated) place(view, kScale, kScale, view.bounds().width() + kGap);
}

void QVSNavigationZoomInAnimation::popViewInitFrame(View&, bool) {}

void QVSNavigationZoomInAnimation::pushViewControllerAnimation(const std::shared_ptr<ViewController>& oldController,
                                                               const std::shared_ptr<ViewController>& newController,
                                                               bool animated) {
    auto post = [oldController, newController] {
        QVSNavigationTransition::post(QVSNavigationControllerPushFinishNotification, oldController, newController);
    };
    if (!animated) {
        post();
        return;
    }
    std::shared_ptr<View> covered = oldController->view(), pushed = newController->view();
    // The completion holds this object weakly: if it is gone by then, the frames go unrecorded but
    // the notification is still posted. An object not owned by a shared_ptr yields an empty weak
    // pointer here, with the same result.
    std::weak_ptr<QVSNavigationZoomInAnimation> weak = weak_from_this();
    View::animate(
        kDuration,
        [=] {
            // For a width of 320 the left edge goes to -50 - 160 = -210, so the right edge stops
            // at -50.
            place(*covered, kScale, kScale, -kGap - covered->bounds().width() * kScale);
            restore(*pushed);
        },
        [=](bool) {
            if (auto self = weak.lock()) {
                // Read after the animation, so these are the resting places from which a later
                // drag starts.
                self->oldOriginal_ = covered->frame();
                self->newOriginal_ = pushed->frame();
            }
            post();
        });
}

void QVSNavigationZoomInAnimation::popViewControllerAnimation(const std::shared_ptr<ViewController>& oldController,
                                                              const std::shared_ptr<ViewController>& newController,
                                                              bool animated) {
    auto post = [oldController, newController] {
        QVSNavigationTransition::post(QVSNavigationControllerPopFinishNotification, oldController, newController);
    };
    if (!animated) {
        post();
        return;
    }
    std::shared_ptr<View> leaving = oldController->view(), uncovered = newController->view();
    View::animate(
        kDuration,
        [=] {
            restore(*uncovered);
            place(*leaving, kScale, kScale, uncovered->bounds().width() + kGap);
        },
        [post](bool) { post(); });
}

void QVSNavigationZoomInAnimation::animationMoving(int state, const std::shared_ptr<ViewController>& oldController,
                                                   const std::shared_ptr<ViewController>& newController,
                                                   bool animated) {
    if (state != MovingComplete && state != MovingReturn) return;
    const char* name = state == MovingComplete ? QVSNavigationControllerMovingEndNotification
                                               : QVSNavigationControllerMovingCancelNotification;
    auto post = [name, oldController, newController] { QVSNavigationTransition::post(name, oldController, newController); };
    if (!animated) {
        post();
        return;
    }
    std::shared_ptr<View> dragged = oldController->view(), beneath = newController->view();
    View::animate(
        kDuration,
        [=] {
            // A cancelled drag ends in the layout a push leaves, so the recorded frames still fit
            // the next drag; a completed one ends as a pop does.
            if (state == MovingReturn) {
                restore(*dragged);
                place(*beneath, kScale, kScale, -kGap - beneath->bounds().width() * kScale);
            } else {
                restore(*beneath);
                place(*dragged, kScale, kScale, beneath->bounds().width() + kGap);
            }
        },
        [post](bool) { post(); });
}

void QVSNavigationZoomInAnimation::animationMovingOffset(double offset,
                                                         const std::shared_ptr<ViewController>& oldController,
                                                         const std::shared_ptr<ViewController>& newController,
                                                         bool animated) {
    if (!animated) return;
    // newOriginal_ belongs to the pushed view, which is oldController's view here. Without a
    // recorded size there is nothing to divide by, and the call does nothing.
    double w = newOriginal_.width(), h = newOriginal_.height();
    if (w <= 0 || h <= 0) return;
    double d = std::max(std::min(offset, qvs::Screen::width()), 0.0);
    View& dragged = *oldController->view();
    // Each side loses d / 2 points. With w = 320, h = 568 and d = 160 the scales are 0.75 and
    // about 0.86, and the left edge is at 160 * 370 / 320 = 185.
    double sx = 1 - d / (2 * w), sy = 1 - d / (2 * h);
    place(dragged, sx, sy, newOriginal_.x() + d * (w + kGap) / w);
    View& beneath = *newController->view();
    // Over the same drag the view beneath grows from 0.5 to 1 while its left edge runs to 0; from
    // -210, halfway is -105 at scale 0.75.
    double s = kScale + d / (2 * w);
    beneath.setTransform(AffineTransform::makeScale(s, s));
    double left = oldOriginal_.x() * (1 - d / w);
    beneath.setCenter({left + beneath.bounds().width() * s / 2, oldOriginal_.center().y});
}

double QVSNavigationZoomInAnimation::movingEndOffestAnimated(bool animated) {
    return animated ? qvs::Screen::width() / 2 : 0;
}
