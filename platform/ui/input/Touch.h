#pragma once
// One finger on the screen, from touch-down to lift-off: its phase, where it is (kept in the
// window's coordinates and converted on request), the view that hit testing found when it
// came down, and the gesture recognizers that follow it. Touches are made and moved only by
// the TouchRouter; everything else reads them.

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace qvs {

class View;
class GestureRecognizer;

// The phone's numbers.
enum class TouchPhase { Began = 0, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    Touch(int finger, Point windowPoint, double timestamp, int tapCount, const std::shared_ptr<View>& view,
          const std::shared_ptr<View>& window);

    // Which finger of the host this is (mouse = 0).
    int finger() const { return finger_; }
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // 1 for a first tap, 2 when it came down again quickly near the last one, and so on.
    int tapCount() const { return tapCount_; }
    // The view hit testing chose at touch-down; null once that view is gone.
    View* view() const { return view_.lock().get(); }
    std::shared_ptr<View> viewPtr() const { return view_.lock(); }
    View* window() const { return window_.lock().get(); }

    // Where the finger is in `view`'s coordinates; in the window's for null.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInWindow() const { return location_; }

    // The recognizers that receive this touch, innermost view's first.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // For the TouchRouter.
    void update(TouchPhase phase, Point windowPoint, double timestamp);
    void setPhase(TouchPhase phase) { phase_ = phase; }
    std::vector<std::shared_ptr<GestureRecognizer>>& mutableGestureRecognizers() { return recognizers_; }

private:
    Point inView(Point windowPoint, const View* view) const;

    int finger_;
    TouchPhase phase_ = TouchPhase::Began;
    Point location_;
    Point previous_;
    double timestamp_;
    int tapCount_;
    std::weak_ptr<View> view_;
    std::weak_ptr<View> window_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

using TouchList = std::vector<std::shared_ptr<Touch>>;

}  // namespace qvs
