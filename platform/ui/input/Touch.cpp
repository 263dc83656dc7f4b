/*
 * Holds a finger's place in window coordinates and converts it only on request, so each answer
 * uses the view's geometry at the time of asking.
 */
#include "platform/ui/input/Touch.h"

#include "platform/ui/view/View.h"

namespace qvs {

Touch::Touch(int finger, Point windowPoint, double timestamp, int tapCount, const std::shared_ptr<View>& view,
             const std::shared_ptr<View>& window)
    : finger_(finger), location_(windowPoint), previous_(windowPoint), timestamp_(timestamp), tapCount_(tapCount),
      view_(view), window_(window) {}

Point Touch::inView(Point windowPoint, const View* view) const {
    return view ? view->convertPointFromView(windowPoint, nullptr) : windowPoint;
}

Point Touch::locationInView(const View* view) const { return inView(location_, view); }

Point Touch::previousLocationInView(const View* view) const { return inView(previous_, view); }

void Touch::update(TouchPhase phase, Point windowPoint, double timestamp) {
    // The old place is saved before it is overwritten; a cancel passes the current place again, so
    // both then coincide.
    previous_ = location_;
    location_ = windowPoint;
    phase_ = phase;
    timestamp_ = timestamp;
}

}  // namespace qvs
