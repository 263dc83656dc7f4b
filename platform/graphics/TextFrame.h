#pragma once
// Styled text laid out in a rectangle, as the phone's text frames are: the lines that fit, in
// order, each with its origin (the left end of its baseline). Origins are in the coordinates the
// frame was made in, y growing downwards; lineOriginFromBottom() gives the phone's form, measured
// from the bottom-left corner of the rectangle with y growing upwards, for code that works that
// way. Pictures of run delegates are not drawn by draw(): pictures() tells where they go.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLine.h"

namespace qvs {

class Canvas;

class TextFrame {
public:
    struct Picture {
        TextRange range;
        std::shared_ptr<const RunDelegate> delegate;
        Rect rect;  // top-left at the run's x and the delegate's ascent above the baseline
    };

    // `visibleEnd`: where the text the lines show ends (a truncated last line stands for more
    // than it shows).
    TextFrame(Rect rect, TextRange stringRange, std::vector<std::shared_ptr<const TextLine>> lines,
              std::vector<Point> origins, std::vector<double> indents, std::size_t visibleEnd);

    const Rect& rect() const { return rect_; }
    // The range the frame was asked to lay out, and the part of it that its lines show.
    TextRange stringRange() const { return range_; }
    TextRange visibleStringRange() const;
    const std::vector<std::shared_ptr<const TextLine>>& lines() const { return lines_; }
    const std::vector<Point>& lineOrigins() const { return origins_; }
    // How far each line starts in from the frame's left edge (a paragraph's first-line indent).
    const std::vector<double>& lineIndents() const { return indents_; }
    Point lineOriginFromBottom(std::size_t line) const;
    // Top and bottom of a line (its ascent above and descent below the baseline).
    double lineTop(std::size_t line) const;
    double lineBottom(std::size_t line) const;
    // The size the lines take: the widest line with its indent, down to the last line's bottom.
    Size usedSize() const;

    // The line under y: the last line whose top is at or above y, the first line above them all;
    // none for a frame without lines.
    std::optional<std::size_t> lineAtY(double y) const;
    // The string index nearest to the point (as TextLine::stringIndexForPosition on lineAtY).
    std::optional<std::size_t> stringIndexAtPoint(Point point) const;
    // One rectangle per line that shows part of the range (line top to bottom, caret to caret).
    std::vector<Rect> rectsForRange(TextRange range) const;
    std::vector<Picture> pictures() const;

    void draw(Canvas& canvas) const;

    // The same lines moved by (dx, dy), rectangle included.
    std::shared_ptr<const TextFrame> translated(double dx, double dy) const;
    // The same lines at the same origins in another rectangle (one they fit).
    std::shared_ptr<const TextFrame> inRect(const Rect& rect) const;

private:
    Rect rect_;
    TextRange range_;
    std::vector<std::shared_ptr<const TextLine>> lines_;
    std::vector<Point> origins_;
    std::vector<double> indents_;
    std::size_t visibleEnd_;
};

}  // namespace qvs
