/*
 * Measures the text after a change and, once it is taller than the threshold, writes a held
 * vertical offset back to the view.
 */
#include "UI/composer/ComposerTextPin.h"

#include "basicframework/StringExtension.h"
#include "platform/ui/controls/TextView.h"

void ComposerTextPin::follow(qvs::TextView& view, double threshold, Under under) {
    const double height = StringExtension::sizeWithFontByWidth(view.text(), view.font(), view.frame().width()).height;
    if (under == Under::Forget && height < threshold) {
        currentTextHeight_over = 0;
        currentTextOffset = 0;
        return;
    }
    if (height <= threshold) return;
    const double offset = view.contentOffset().y;
    // A new height restarts the pin at the view's present offset; at an unchanged height it can
    // only rise.
    if (height != currentTextHeight_over) {
        currentTextHeight_over = height;
        currentTextOffset = offset;
    }
    if (offset > currentTextOffset) currentTextOffset = offset;
    view.setContentOffset({0, currentTextOffset});
}
