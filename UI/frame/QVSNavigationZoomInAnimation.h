#pragma once
// A second transition that no container installs: the pushed screen grows from half size on
// the right while the covered one shrinks away to the left; a pop plays it backwards. It uses
// no mask and posts its end notifications whether or not an animation finished.

#include <memory>

#include "UI/frame/QVSNavigationControllerAnimationDelegate.h"
#include "platform/graphics/Geometry.h"

class QVSNavigationZoomInAnimation : public QVSNavigationControllerAnimationDelegate,
                                     public std::enable_shared_from_this<QVSNavigationZoomInAnimation> {
public:
    static constexpr double kDuration = 0.5;
    static constexpr double kScale = 0.5;
    static constexpr double kGap = 50;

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

    // The covered and the pushed view's frames after the last push.
    const qvs::Rect& oldOriginal() const { return oldOriginal_; }
    const qvs::Rect& newOriginal() const { return newOriginal_; }

private:
    qvs::Rect oldOriginal_;
    qvs::Rect newOriginal_;
};
