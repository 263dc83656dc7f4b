#pragma once
// Internal to platform/graphics: the one Pango font map and measuring context that every
// layout is made in, and the lock that Pango work runs under (Pango objects are not
// thread-safe). Metrics are unhinted, so a text measures the same at every screen scale.

#include <cstddef>
#include <mutex>
#include <string_view>

typedef struct _cairo cairo_t;
typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace qvs {

class Font;

namespace text {

// Lengths beyond this (in points: widths, indents, spacings) are taken as this, so that Pango's
// integer units never overflow.
inline constexpr double kLargestLength = 100000;

// Whether a line ending `bottom` points below the text's top, after `kept` lines, is past what
// any text lays out (InputLimits.h: kMaxLaidOutLines, kMaxLaidOutTextHeight), for the framesetter
// and the plain text layout alike; the first line always stays.
bool pastLaidOutBounds(std::size_t kept, double bottom);

// The largest glyph drawn, in device pixels: its font's size under the drawing's transform.
// Cairo fails on a glyph past some 40,000 pixels (a colour emoji) to 65,535 (a letter) with "error
// occurred in libfreetype", an error that then stays with the font for every later draw at any
// size; long before that a colour emoji is a picture scaled up whole (its pixels grow with the
// square of the size: 16 MB of them at 2,048 pixels square, 400 MB at 10,240) and a letter's
// outline is filled at that size. No more than this shows on the screen zoomed in twofold, as with
// pictures (limits::kMaxPictureSide); text with a larger glyph draws nothing.
inline constexpr double kLargestGlyphPixels = 2048;
// Whether glyphs of `pointSize` points drawn under the context's transform stay within
// kLargestGlyphPixels (in the transform's most stretched direction).
bool glyphsFit(cairo_t* cr, double pointSize);

std::recursive_mutex& lock();
// The shared context; use it with lock() held.
PangoContext* context();
// A new description of the font (free with pango_font_description_free).
PangoFontDescription* describe(const Font& font);

// The stretches of a text (valid UTF-8; other text is left as it is) without a place to break a
// line. Pango breaks inside a word too long for a line only after looking for the word's end
// again on every line, about a millisecond a line in a "word" of thousands of letters (another
// user's "<b><b><b>…" laid out as text): a text with a stretch longer than any honest word is
// broken between characters, which is where such a stretch breaks anyway. A stretch longer than
// any honest text has (a long link is a couple of thousand letters) is cut, with an ellipsis:
// Pango shapes each line of it several times over.
inline constexpr long kLongestUnbroken = 4096;
// Code points of one character as shown (a grapheme cluster: a letter and its marks, emoji joined
// into one). The longest any script or emoji needs is a dozen or so; another user's letter with
// thousands of marks, or thousands of emoji joined into one, is shaped whole every time a line
// holding it is, and is cut there like a stretch too long.
inline constexpr long kLongestCluster = 64;
struct UnbrokenStretches {
    bool longerThanAWord;  // more than 256 code points
    // The byte offset past kLongestUnbroken code points without a break, or past kLongestCluster
    // of one character; the text's size when there is neither.
    std::size_t cut;
};
UnbrokenStretches unbrokenStretches(std::string_view text);
// How Pango wraps such a text for word wrapping, or for breaking between characters when `charWrap`.
int wrapModeFor(bool charWrap, const UnbrokenStretches& stretches);
// The same for a text whose stretches are not otherwise needed: read only as far as it tells.
int wrapModeFor(bool charWrap, std::string_view text);

// Control characters (Unicode's Cc: C0, DEL, C1) draw as nothing and take no width, but tab and
// the line breaks "\n" and "\r": Pango would draw each as a boxed code, and another user's text
// full of them as a row of frames. Adds to `list` an empty shape, as high as a line of `font`,
// over each stretch of them in text[from, to) (bytes of valid UTF-8). They still break lines
// where Unicode says they do.
void hideControls(PangoAttrList* list, std::string_view text, std::size_t from, std::size_t to, const Font& font);

}  // namespace text
}  // namespace qvs
