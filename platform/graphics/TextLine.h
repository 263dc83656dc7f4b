#pragma once
// One laid-out line of styled text, as the phone's text lines are: its range of the string
// (UTF-16), ascent, descent, leading and typographic width, and its glyph runs, each with its
// attributes, the x position and advance of every glyph and the string index every glyph comes
// from. Positions are measured from the line's origin (the left end of its baseline). A line
// can hand out a truncated copy of itself that ends (or begins, or is cut in the middle) with a
// token; truncation cuts only between user-perceived characters, so a surrogate pair or an
// emoji sequence is never split.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;

namespace qvs {

class Canvas;

namespace text {
class ShapedText;
}

struct GlyphRun {
    TextRange stringRange;
    // The attributes of the text the run shows, held by its line (valid while the line is): a copy
    // in every run of every line cost hundreds of bytes a character in text styled character by
    // character.
    const TextAttributes& attributes() const { return *attributes_; }
    const TextAttributes* attributes_ = nullptr;
    std::vector<double> positions;          // x of each glyph from the line's origin
    std::vector<double> advances;
    std::vector<std::size_t> stringIndices; // the string index each glyph comes from
    double ascent = 0;
    double descent = 0;                     // positive, below the baseline
    bool isTruncationToken = false;

    std::size_t glyphCount() const { return positions.size(); }
    double x() const { return positions.empty() ? 0 : positions.front(); }
    double width() const;
};

class TextLine {
public:
    // A new line of `source` laid out without wrapping.
    static std::shared_ptr<const TextLine> make(std::shared_ptr<const AttributedString> source, TextRange range);
    // Line `index` of a shaped piece of `source`; `range` is the line's range in `source`.
    TextLine(std::shared_ptr<const AttributedString> source, std::shared_ptr<const text::ShapedText> shaped, int index,
             TextRange range);
    ~TextLine();

    TextRange stringRange() const { return range_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double leading() const { return 0; }
    double width() const { return width_; }
    const std::vector<GlyphRun>& glyphRuns() const { return runs_; }
    bool isTruncated() const { return truncated_; }

    // The x of the caret before the character at `index` (past the line's end: the line's end).
    double offsetForStringIndex(std::size_t index) const;
    // The caret index nearest to x: before a character when x is on its first half, after it
    // on its second half; clamped to the line's range.
    std::size_t stringIndexForPosition(double x) const;

    // A copy that fits `width`: the text cut at its tail, head or middle (by `mode`; other modes
    // cut at the tail) with `token` put in the gap, or "…" in the attributes of the cut when the
    // token is empty. With `force`, the token goes in even when the line already fits (more
    // text follows). When not even the token fits, the token alone.
    std::shared_ptr<const TextLine> truncated(double width, LineBreakMode mode, const AttributedString& token,
                                              bool force = false) const;

    // Draws with the line's origin at `origin` (user space, y growing downwards). Pictures of
    // run delegates are left to the caller.
    void draw(Canvas& canvas, Point origin) const;
    void draw(cairo_t* cr, Point origin) const;

    // The characters shown, token included (for tests and dumps).
    std::string displayedText() const;

private:
    void measure();

    std::shared_ptr<const AttributedString> source_;
    std::shared_ptr<const text::ShapedText> shaped_;
    int index_ = 0;
    TextRange range_;
    double ascent_ = 0;
    double descent_ = 0;
    double width_ = 0;
    // Of the fonts its glyphs are drawn in, which bounds how large they may be drawn.
    double largestFontSize_ = 0;
    bool truncated_ = false;
    std::vector<GlyphRun> runs_;
};

}  // namespace qvs
