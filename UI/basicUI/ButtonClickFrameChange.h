#pragma once
// Lets a button answer touches in a rectangle larger than its bounds, given by four margins,
// so that small targets (hearts, arrows) are easy to hit. Once margins are set the enlarged
// rectangle decides where the button answers; a hidden, transparent, disabled or switched-off
// button answers nowhere, as without margins.

#include "platform/graphics/Geometry.h"

namespace qvs {
class Button;
}

namespace ClickFrameChange {

void setEnlargeEdgeWithTop(qvs::Button& button, double top, double right, double bottom, double left);
// The bounds grown by the margins; the plain bounds when none were set.
qvs::Rect enlargedRect(const qvs::Button& button);

}  // namespace ClickFrameChange
