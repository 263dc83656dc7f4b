/*
 * Makes a transparent rectangle that hands its stored url to a callback on a single tap.
 */
#include "UI/basicUI/QVSLinkTapTarget.h"

#include "platform/ui/input/TapGestureRecognizer.h"

QVSLinkTapTarget::QVSLinkTapTarget(const qvs::Rect& frame, std::string url, Tapped tapped)
    : View(frame), url_(std::move(url)) {
    setBackgroundColor(qvs::Color::clearColor());
    setOpaque(false);
    setUserInteractionEnabled(true);
    // The recogniser owns the callback, and an empty one makes the tap do nothing.
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this, tapped = std::move(tapped)](qvs::GestureRecognizer&) {
        if (tapped) tapped(url_);
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    addGestureRecognizer(tap);
}
