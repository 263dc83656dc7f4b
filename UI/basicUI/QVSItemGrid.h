#pragma once
// The pink item buttons with a caption below that the item picker's grid and the item filter
// share: "#ffac96" at rest, "#fdcabd" while pressed, the touch area grown downwards so that the
// caption answers too.

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace qvs {
class Button;
class Control;
class Label;
class View;
}  // namespace qvs

namespace QVSItemGrid {

using Action = std::function<void(qvs::Control& sender)>;

struct ButtonStyle {
    double cornerRadius;
    double captionGap;     // between the button's bottom and the caption
    double captionHeight;  // also the caption's font size
    bool whiteCaption;     // else clear
};

void paintNormal(qvs::View& button);
void paintPressed(qvs::View& button);

// A button with the picture, tagged, with touch-up-inside `click`, touch-down `down` and
// touch-cancel `cancel` on `target`.
std::shared_ptr<qvs::Button> itemButton(const qvs::Rect& frame, const qvs::ImagePtr& picture, const ButtonStyle& style,
                                        long tag, const void* target, Action click, Action down, Action cancel);
// The caption under the button: 10 points wider, centred on it, shrinking to fit.
std::shared_ptr<qvs::Label> itemCaption(const qvs::Button& button, const std::string& text, const ButtonStyle& style);

}  // namespace QVSItemGrid
