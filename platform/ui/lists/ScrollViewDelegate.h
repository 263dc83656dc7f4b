#pragma once
// What a scroll view tells its delegate, in the phone's order. During a drag: will-begin-
// dragging, did-scroll with every move, will-end-dragging (velocity and the target the delegate
// may change), did-end-dragging (whether it will decelerate); then, when it decelerates or
// snaps to a page or bounces back: will-begin-decelerating, did-scroll per frame and
// did-end-decelerating. An animated offset change ends with did-end-scrolling-animation.
//
// Every method is optional: the default bodies do nothing. The ones whose absence changes what
// the scroll view does answer std::optional / null when not implemented.

#include <optional>

#include "platform/graphics/Geometry.h"

namespace qvs {

class ScrollView;
class View;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // `targetContentOffset` is where the deceleration will stop; the delegate may move it. Also
    // asked, with no velocity, where a finger that stopped the content lifts without dragging.
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}

    // Null (the default): the scroll view does not zoom.
    virtual View* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}

    // Nothing (not implemented) counts as true.
    virtual std::optional<bool> scrollViewShouldScrollToTop(ScrollView&) { return std::nullopt; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

}  // namespace qvs
