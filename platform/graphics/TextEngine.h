#pragma once
// Internal to platform/graphics: the one Pango font map and measuring context that every
// layout is made in, and the lock that Pango work runs under (Pango objects are not
// thread-safe). Metrics are unhinted, so a text measures the same at every screen scale.

#include <mutex>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace qvs {

class Font;

namespace text {

std::recursive_mutex& lock();
// The shared context; use it with lock() held.
PangoContext* context();
// A new description of the font (free with pango_font_description_free).
PangoFontDescription* describe(const Font& font);

// How Pango wraps `text` (valid UTF-8) for word wrapping, or for breaking between characters
// when `charWrap`. Pango breaks inside a word too long for a line only after looking for the
// word's end again on every line, about a millisecond a line in a "word" of thousands of
// letters (another user's "<b><b><b>…" laid out as text): a text with a stretch longer than
// any honest word is broken between characters, which is where such a stretch breaks anyway.
int wrapModeFor(std::string_view text, bool charWrap);

// Where a text is cut, with an ellipsis, because it has gone on for longer than any honest text
// does (a long link is a couple of thousand letters) without a place to break a line: the byte
// offset, or the text's size. Pango shapes each line of such a stretch several times over.
inline constexpr long kLongestUnbroken = 4096;
std::size_t unbrokenCut(std::string_view text);

}  // namespace text
}  // namespace qvs
