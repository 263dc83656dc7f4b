#pragma once
// Lays an attributed string out in rectangles, as the phone's framesetters do. Paragraphs end
// at "\n", "\r", "\r\n" and U+2029 (LineBreaks.h; the separator belongs to the paragraph's last
// line, and the other forced breaks start a line within a paragraph); each
// is broken into lines by its paragraph style at the frame's width and the lines are stacked
// from the top of the rectangle, as many as fit whole. Shaping is cached per paragraph and
// width (ShapedText), so the same text laid out again is not shaped again. A framesetter keeps
// the whole string laid out at the last width asked without a height limit: later frames of the
// whole string at that width that hold all its lines, line counts and sizes are taken from it.
// One framesetter is for one thread.
//
// A range whose length is 0 means "from its location to the end", as on the phone. Widths and
// heights of 0 or less (or not finite) mean no limit.

#include <memory>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextFrame.h"

namespace qvs {

struct FrameOptions {
    // 0: as many lines as fit the rectangle.
    int maximumNumberOfLines = 0;
    // When lines are left out (by the height or the limit), a truncating mode ends the last line
    // shown with the token (its text cut at the head, middle or tail to make room); other modes
    // leave it as it is.
    LineBreakMode truncation = LineBreakMode::Clip;
    // Empty: "…" in the attributes where the text is cut.
    AttributedString truncationToken;
};

class Framesetter {
public:
    struct CacheStats {
        std::size_t paragraphsShaped = 0;
        std::size_t hits = 0;
    };

    explicit Framesetter(AttributedString string);

    const AttributedString& string() const { return *string_; }

    std::shared_ptr<const TextFrame> createFrame(TextRange range, const Rect& rect,
                                                 const FrameOptions& options = {}) const;
    // The size the range takes at constraints.width, counting only the lines that fit
    // constraints.height; `fitRange` (when given) receives the part that fits. Not rounded.
    Size suggestFrameSize(TextRange range, Size constraints, TextRange* fitRange = nullptr) const;
    // Lines of the whole string at a width with no height limit.
    int lineCount(double width) const;

    static CacheStats cacheStats();
    static void clearCache();

    // Gives each paragraph its first character's paragraph style throughout, as a layout reads it:
    // a style set inside a paragraph changes nothing shown, while each would keep a run of its own
    // (another user's thousands of "<p indent=X>" in one paragraph, thousands of runs styled,
    // shaped and kept). Linear in the text's runs.
    static void unifyParagraphStyles(AttributedString& string);

private:
    std::shared_ptr<const TextFrame> layOut(TextRange range, const Rect& rect, const FrameOptions& options) const;
    // The frame of the whole string's first `count` lines at the width it was laid out at,
    // its last line cut as the options ask.
    std::shared_ptr<const TextFrame> firstLinesOfWhole(std::size_t count, const Rect& rect,
                                                       const FrameOptions& options) const;
    struct Kept;
    std::shared_ptr<const TextFrame> finish(Kept kept, TextRange range, const Rect& rect,
                                            const FrameOptions& options) const;

    std::shared_ptr<const AttributedString> string_;
    mutable std::shared_ptr<const TextFrame> whole_;
    mutable double wholeWidth_ = -1;
};

}  // namespace qvs
