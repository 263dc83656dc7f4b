#pragma once
// The fonts that text from outside brings to the text engine, process-wide, up to
// limits::kMaxOutsideFonts: other users' markup (the rich-text label), record texts in HTML and web
// pages ask for sizes, faces and traits of their own, each new to the engine at a cost, and the
// engine keeps every font it loaded. A font past the bound is refused; what the text is laid out
// in instead is the caller's to say (the label's own font, the page's nearest).

#include <vector>

#include "platform/graphics/Font.h"

namespace qvs::OutsideFonts {

// Whether text from outside may be laid out in the font: one taken already, or a new one while
// fewer than the bound were taken. Any thread.
bool take(const Font& font);
// The fonts taken so far, in the order they were first asked for.
std::vector<Font> taken();
// Forgets them, for a test that counts from none.
void resetForTesting();

}  // namespace qvs::OutsideFonts
