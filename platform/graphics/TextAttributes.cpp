/*
 * Layers one set of text attributes over another and supplies the fallback font.
 */
#include "platform/graphics/TextAttributes.h"

namespace qvs {

void TextAttributes::merge(const TextAttributes& other) {
    if (other.font) font = other.font;
    if (other.foregroundColor) foregroundColor = other.foregroundColor;
    // Presence counts, not value: an explicit None replaces a Single set earlier.
    if (other.underlineStyle) underlineStyle = other.underlineStyle;
    if (other.underlineColor) underlineColor = other.underlineColor;
    if (other.strokeWidth) strokeWidth = other.strokeWidth;
    if (other.kern) kern = other.kern;
    // Taken whole, not field by field: a style setting only alignment also resets indent and
    // spacings to 0.
    if (other.paragraphStyle) paragraphStyle = other.paragraphStyle;
    if (other.runDelegate) runDelegate = other.runDelegate;
    if (other.link) link = other.link;
}

Font defaultTextFont() { return Font::systemFont(12); }

}  // namespace qvs
