#pragma once
// Internal to the styled-text classes: a piece of an attributed string shaped by Pango (one
// paragraph, or a truncated line put together from parts of one and a token), with the way
// back from the piece's bytes to the units of the string it came from. A long paragraph's piece
// has a line separator (a `lineEnd` token) where each line ends, found ahead of Pango. Shaped
// pieces are immutable and shared by the lines made from them; a bounded cache keeps recent
// ones, so laying out the same paragraph at the same width twice shapes it once.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/graphics/AttributedString.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace qvs::text {

// A stretch of the piece and where it came from. Token stretches stand for no source text:
// all their units map to `sourceUnit` (where the cut is). A line end is a token too: the line
// separator put where a long paragraph's line ends, which shows nothing.
struct Segment {
    std::size_t pieceUnit = 0;
    std::size_t length = 0;
    std::size_t sourceUnit = 0;
    bool token = false;
    bool lineEnd = false;
    bool operator==(const Segment&) const = default;
};

class ShapedText {
public:
    struct CacheStats {
        std::size_t built = 0;
        std::size_t hits = 0;
    };

    // Shaped at `width` (0: no wrapping) with the wrapping mode; `justify` stretches all lines
    // but the last; `indent` moves the first line right (by 0 up to the width).
    static std::shared_ptr<const ShapedText> make(AttributedString piece, std::vector<Segment> segments, double width,
                                                  LineBreakMode wrap, bool justify, double indent);
    static CacheStats cacheStats();
    static void clearCache();

    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    PangoLayout* layout() const { return layout_; }
    const AttributedString& piece() const { return piece_; }
    const std::vector<Segment>& segments() const { return segments_; }
    int lineCount() const;
    // A line of the layout (null past the last): Pango keeps them in a list.
    PangoLayoutLine* line(int index) const;
    // Source unit where a line starts.
    std::size_t lineStart(int line) const;
    // Byte offset in the piece where a line's text ends: before the separator (and hyphen) put
    // where a long paragraph's line ends, else the line's end. The caller holds the lock.
    std::size_t lineTextEnd(int line) const;

    // The segment holding a unit of the piece (the last one past the end).
    const Segment& segmentAt(std::size_t pieceUnit) const;
    // Source unit of a byte offset of the piece.
    std::size_t sourceUnit(std::size_t pieceByte) const;
    // The same from a unit index of the piece.
    std::size_t sourceUnitOfPieceUnit(std::size_t pieceUnit) const;
    // Byte offset in the piece of a source unit: the first non-token stretch that holds it
    // (or ends at it); the piece's end when none does.
    std::size_t pieceByte(std::size_t sourceUnit) const;

private:
    ShapedText() = default;
    AttributedString piece_;
    std::vector<Segment> segments_;
    PangoLayout* layout_ = nullptr;
    std::vector<PangoLayoutLine*> lines_;
};

}  // namespace qvs::text
