/*
 * Answers geometry questions about text already broken into lines, and draws it. Lines, origins
 * and indents are parallel arrays matched by index, so they must have equal lengths; some methods
 * index them unchecked. Points go from a y to a line and then to that line's own x, while ranges
 * go the other way, from string indices to rectangles. Moving or re-framing builds a new frame
 * that shares the same line objects.
 */
#include "platform/graphics/TextFrame.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/graphics/Canvas.h"

namespace qvs {

// The end is raised to at least the range's start, so the unsigned subtraction in
// visibleStringRange() cannot wrap: start 10 with end 4 is stored as 10, an empty range.
TextFrame::TextFrame(Rect rect, TextRange stringRange, std::vector<std::shared_ptr<const TextLine>> lines,
                     std::vector<Point> origins, std::vector<double> indents, std::size_t visibleEnd)
    : rect_(rect), range_(stringRange), lines_(std::move(lines)), origins_(std::move(origins)),
      indents_(std::move(indents)), visibleEnd_(std::max(visibleEnd, stringRange.location)) {}

TextRange TextFrame::visibleStringRange() const { return {range_.location, visibleEnd_ - range_.location}; }

// With a rectangle at y 10 of height 100, a baseline at y 30 comes out as 80.
Point TextFrame::lineOriginFromBottom(std::size_t line) const {
    const Point& o = origins_.at(line);
    return {o.x - rect_.x(), rect_.y() + rect_.height() - o.y};
}

double TextFrame::lineTop(std::size_t line) const { return origins_.at(line).y - lines_.at(line)->ascent(); }
double TextFrame::lineBottom(std::size_t line) const { return origins_.at(line).y + lines_.at(line)->descent(); }

Size TextFrame::usedSize() const {
    if (lines_.empty()) return {};
    double w = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) w = std::fmax(w, lines_[i]->width() + indents_[i]);
    // Measured from the rectangle's top, so space left above the first line counts in the height.
    return {w, lineBottom(lines_.size() - 1) - rect_.y()};
}

std::optional<std::size_t> TextFrame::lineAtY(double y) const {
    if (lines_.empty()) return std::nullopt;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lineTop(i) <= y) chosen = i;
    }
    return chosen;
}

std::optional<std::size_t> TextFrame::stringIndexAtPoint(Point point) const {
    auto line = lineAtY(point.y);
    if (!line) return std::nullopt;
    return lines_[*line]->stringIndexForPosition(point.x - origins_[*line].x);
}

std::vector<Rect> TextFrame::rectsForRange(TextRange range) const {
    std::vector<Rect> out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        TextRange lr = lines_[i]->stringRange();
        std::size_t from = std::max(lr.location, range.location);
        std::size_t to = std::min(lr.end(), range.end());
        // Also drops an empty range, which therefore yields no rectangle.
        if (from >= to) continue;
        double x0 = lines_[i]->offsetForStringIndex(from);
        double x1 = lines_[i]->offsetForStringIndex(to);
        // In right-to-left text the later index can lie further left; the swap keeps the width
        // from being negative.
        if (x1 < x0) std::swap(x0, x1);
        out.push_back(Rect{origins_[i].x + x0, lineTop(i), x1 - x0, lineBottom(i) - lineTop(i)});
    }
    return out;
}

std::vector<TextFrame::Picture> TextFrame::pictures() const {
    std::vector<Picture> out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        for (const GlyphRun& run : lines_[i]->glyphRuns()) {
            if (!run.attributes().runDelegate || run.isTruncationToken) continue;
            const RunDelegate& d = *run.attributes().runDelegate;
            // One picture per glyph: a delegate over several characters stands for as many pictures.
            for (std::size_t g = 0; g < run.glyphCount(); ++g) {
                // Glyph positions count from the line's origin. A baseline at 50 with ascent 12
                // and descent 3 gives a top of 38 and a height of 15.
                out.push_back({{run.stringIndices[g], 1},
                               run.attributes().runDelegate,
                               Rect{origins_[i].x + run.positions[g], origins_[i].y - d.ascent, d.width,
                                    d.ascent + d.descent}});
            }
        }
    }
    return out;
}

std::shared_ptr<const TextFrame> TextFrame::translated(double dx, double dy) const {
    std::vector<Point> origins = origins_;
    for (Point& o : origins) {
        o.x += dx;
        o.y += dy;
    }
    Rect moved{rect_.x() + dx, rect_.y() + dy, rect_.width(), rect_.height()};
    return std::make_shared<TextFrame>(moved, range_, lines_, std::move(origins), indents_, visibleEnd_);
}

// Origins stay put, so results measured from the rectangle, such as usedSize(), change with it.
std::shared_ptr<const TextFrame> TextFrame::inRect(const Rect& rect) const {
    return std::make_shared<TextFrame>(rect, range_, lines_, origins_, indents_, visibleEnd_);
}

void TextFrame::draw(Canvas& canvas) const {
    // Only the lines in the clip, with a line's height to spare for marks drawn past its box: a
    // floor of a thousand lines shows a screenful of them.
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(canvas.native(), &left, &top, &right, &bottom);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = *lines_[i];
        const double height = std::fabs(line.ascent()) + std::fabs(line.descent());
        // For a baseline at 100, ascent 12 and descent 4, the line is skipped when the clip starts
        // below 120 or ends above 72.
        if (origins_[i].y + std::fabs(line.descent()) + height < top || origins_[i].y - std::fabs(line.ascent()) - height > bottom)
            continue;
        line.draw(canvas, origins_[i]);
    }
}

}  // namespace qvs
