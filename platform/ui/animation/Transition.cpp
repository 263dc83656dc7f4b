/*
 * Turns the progress of a transition into offsets, alphas and scales for the old and new pictures.
 * Fields a case does not set keep the TransitionFrame defaults, where the old picture is
 * invisible, so each case sets oldAlpha.
 */
#include "platform/ui/animation/Transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvs {

namespace {

// The offset that puts content just off the given side.
Point offSide(TransitionSubtype from, Size size) {
    switch (from) {
    case TransitionSubtype::FromRight: return {size.width, 0};
    case TransitionSubtype::FromLeft: return {-size.width, 0};
    case TransitionSubtype::FromTop: return {0, -size.height};
    case TransitionSubtype::FromBottom: return {0, size.height};
    }
    return {};
}

Point scaled(Point p, double f) { return {p.x * f, p.y * f}; }

}  // namespace

TransitionFrame Transition::frameAt(double progress, Size size) const {
    double p = std::clamp(progress, 0.0, 1.0);
    Point side = offSide(subtype, size);
    TransitionFrame f;
    switch (type) {
    case TransitionType::Fade:
        f.oldAlpha = 1 - p;
        f.newAlpha = p;
        f.oldOnTop = true;
        break;
    case TransitionType::MoveIn:
        f.oldAlpha = 1;
        f.newOffset = scaled(side, 1 - p);
        break;
    case TransitionType::Push:
        f.oldAlpha = 1;
        f.newOffset = scaled(side, 1 - p);
        // The offsets stay one side length apart, so the pictures touch: width 100, FromRight and
        // p = 0.25 put the new one at 75 and the old at -25.
        f.oldOffset = scaled(side, -p);
        break;
    case TransitionType::Reveal:
        f.oldAlpha = 1;
        f.oldOffset = scaled(side, -p);
        f.oldOnTop = true;
        break;
    case TransitionType::FlipFromLeft:
    case TransitionType::FlipFromRight: {
        // A turn about the vertical axis: the old side shows until half way, then the new.
        double squeeze = std::fabs(std::cos(p * std::numbers::pi));
        // squeeze is 1, 0 and 1 at p = 0, 0.5 and 1, so the pictures swap when neither has any
        // width.
        bool first = p < 0.5;
        f.oldAlpha = first ? 1 : 0;
        f.newAlpha = first ? 0 : 1;
        f.oldScaleX = f.newScaleX = squeeze;
        f.oldOnTop = first;
        break;
    }
    }
    return f;
}

}  // namespace qvs
