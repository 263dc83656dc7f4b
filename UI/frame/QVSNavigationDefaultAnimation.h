#pragma once
// The one transition the app's containers use: a pushed screen slides in from the right edge
// in 0.5 seconds while the screen beneath shrinks to 90 % under a black mask of opacity 0.4; a
// pop plays it backwards; a swipe back follows the finger and, released beyond a quarter of
// the screen width, finishes the pop, else snaps back. A push's or pop's end notification goes
// out only when its animation ran to its end (a newer transition took over otherwise); a
// swipe's always does, since the window takes touches again only then. Make it with std::make_shared: completions hold it weakly.

#include <memory>

#include "UI/frame/QVSNavigationControllerAnimationDelegate.h"
#include "platform/graphics/Geometry.h"

namespace qvs {
class View;
}

class QVSNavigationDefaultAnimation : public QVSNavigationControllerAnimationDelegate,
                                      public std::enable_shared_from_this<QVSNavigationDefaultAnimation> {
public:
    static constexpr double kDuration = 0.5;
    static constexpr double kCoveredScale = 0.9;
    static constexpr double kMaskAlpha = 0.4;
    static constexpr double kThresholdFraction = 0.25;

    QVSNavigationDefaultAnimation();
    ~QVSNavigationDefaultAnimation() override;

    void pushViewInitFrame(qvs::View& view, bool animated) override;
    void popViewInitFrame(qvs::View& view, bool animated) override;
    void pushViewControllerAnimation(const std::shared_ptr<qvs::ViewController>& oldController,
                                     const std::shared_ptr<qvs::ViewController>& newController,
                                     bool animated) override;
    void popViewControllerAnimation(const std::shared_ptr<qvs::ViewController>& oldController,
                                    const std::shared_ptr<qvs::ViewController>& newController, bool animated) override;
    void animationMoving(int state, const std::shared_ptr<qvs::ViewController>& oldController,
                         const std::shared_ptr<qvs::ViewController>& newController, bool animated) override;
    void animationMovingOffset(double offset, const std::shared_ptr<qvs::ViewController>& oldController,
                               const std::shared_ptr<qvs::ViewController>& newController, bool animated) override;
    double movingEndOffestAnimated(bool animated) override;

    // The darkening mask, laid over the covered screen.
    const std::shared_ptr<qvs::View>& maskView() const { return maskView_; }
    // The pushed view's frame once its push ended: the swipe is measured against it.
    const qvs::Rect& newOriginal() const { return newOriginal_; }

private:
    std::shared_ptr<qvs::View> maskView_;
    qvs::Rect newOriginal_;
};
