#include "platform/graphics/TextLine.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>

#include <pango/pangocairo.h>
#include <unicode/ubrk.h>

#include "platform/foundation/LineBreaks.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/CairoBounds.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ShapedText.h"
#include "platform/graphics/TextEngine.h"

namespace qvs {

namespace {

constexpr double kScale = PANGO_SCALE;

// The bytes of the last character when it is a forced line break (LineBreaks.h), which ends the
// line and shows nothing; 0 when the text ends otherwise.
std::size_t lineBreakBytesAtEnd(std::string_view text) {
    if (text.empty()) return 0;
    const char* last = g_utf8_find_prev_char(text.data(), text.data() + text.size());
    if (!last || !linebreaks::isForcedBreak(g_utf8_get_char(last))) return 0;
    return std::size_t(text.data() + text.size() - last);
}

// Character (grapheme) boundaries of a range of the string, as string indexes, both ends
// included.
std::vector<std::size_t> boundariesOf(const AttributedString& s, TextRange range) {
    std::u16string units = utf16::fromUtf8(s.text(range));
    std::vector<std::size_t> out;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", units.data(), int32_t(units.size()), &status);
    if (U_FAILURE(status)) {
        for (std::size_t i = 0; i <= units.size(); ++i) out.push_back(range.location + i);
        return out;
    }
    for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it)) out.push_back(range.location + std::size_t(b));
    ubrk_close(it);
    return out;
}

}  // namespace

double GlyphRun::width() const {
    double w = 0;
    for (double a : advances) w += a;
    return w;
}

std::shared_ptr<const TextLine> TextLine::make(std::shared_ptr<const AttributedString> source, TextRange range) {
    range = source->clamp(range);
    auto shaped = text::ShapedText::make(source->substring(range), {{0, range.length, range.location, false}}, 0,
                                         LineBreakMode::WordWrap, false, 0);
    return std::make_shared<TextLine>(std::move(source), std::move(shaped), 0, range);
}

TextLine::TextLine(std::shared_ptr<const AttributedString> source, std::shared_ptr<const text::ShapedText> shaped,
                   int index, TextRange range)
    : source_(std::move(source)), shaped_(std::move(shaped)), index_(index), range_(range) {
    measure();
}

TextLine::~TextLine() = default;

void TextLine::measure() {
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    PangoLayoutLine* line = shaped_->line(index_);
    if (!line) return;
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    // In doubles: the extents of a very tall line reach the ends of int.
    ascent_ = -(logical.y / kScale);
    descent_ = (double(logical.y) + logical.height) / kScale;
    width_ = logical.width / kScale;

    const AttributedString& piece = shaped_->piece();
    double x = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* glyphItem = static_cast<PangoGlyphItem*>(l->data);
        PangoItem* item = glyphItem->item;
        PangoGlyphString* glyphs = glyphItem->glyphs;
        double runAscent = 0, runDescent = 0;
        if (item->analysis.font) {
            PangoFontMetrics* m = pango_font_get_metrics(item->analysis.font, nullptr);
            runAscent = pango_font_metrics_get_ascent(m) / kScale;
            runDescent = pango_font_metrics_get_descent(m) / kScale;
            pango_font_metrics_unref(m);
            PangoFontDescription* d = pango_font_describe_with_absolute_size(item->analysis.font);
            largestFontSize_ = std::fmax(largestFontSize_, pango_font_description_get_size(d) / kScale);
            pango_font_description_free(d);
        }
        TextRange attributeRange{};
        GlyphRun* current = nullptr;
        std::size_t runEnd = 0;
        // Glyphs mostly come in text order and a cluster's end is the next cluster's start, so
        // each look-up walks on from the last one (cluster offsets are character starts);
        // anything else asks the index.
        std::size_t lastByte = SIZE_MAX, lastUnit = 0;
        const std::string& bytes = piece.string();
        auto pieceUnitOf = [&](std::size_t byte) {
            if (lastByte != SIZE_MAX && byte >= lastByte && byte - lastByte <= 64 && byte <= bytes.size()) {
                for (std::size_t b = lastByte; b < byte; ++b) {
                    auto c = static_cast<unsigned char>(bytes[b]);
                    if ((c & 0xC0) != 0x80) lastUnit += c >= 0xF0 ? 2 : 1;
                }
            } else {
                lastUnit = piece.unitIndex(byte);
            }
            lastByte = byte;
            return lastUnit;
        };
        // The cluster a glyph is of, found once for all its glyphs: a cluster of thousands of
        // marks on one letter is thousands of glyphs.
        std::size_t clusterByte = SIZE_MAX, clusterUnit = 0, clusterEndSource = 0;
        int clusterLast = -1;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            if (i > clusterLast || std::size_t(item->offset + glyphs->log_clusters[i]) != clusterByte) {
                clusterByte = std::size_t(item->offset + glyphs->log_clusters[i]);
                // The cluster ends where the next one starts (either way round), or at the item's end.
                std::size_t clusterEnd = std::size_t(item->offset + item->length);
                clusterLast = glyphs->num_glyphs - 1;
                for (int j = i + 1; j < glyphs->num_glyphs; ++j) {
                    std::size_t b = std::size_t(item->offset + glyphs->log_clusters[j]);
                    if (b != clusterByte) {
                        clusterEnd = std::max(clusterByte, b);
                        clusterLast = j - 1;
                        break;
                    }
                }
                clusterUnit = pieceUnitOf(clusterByte);
                clusterEndSource = shaped_->sourceUnitOfPieceUnit(pieceUnitOf(clusterEnd));
            }
            const std::size_t pieceUnit = clusterUnit;
            const text::Segment& segment = shaped_->segmentAt(pieceUnit);
            const bool inSegment = pieceUnit >= segment.pieceUnit && pieceUnit < segment.pieceUnit + segment.length;
            // The separator ending a long paragraph's line shows nothing and stands for nothing.
            if (inSegment && segment.lineEnd) {
                x += glyphs->glyphs[i].geometry.width / kScale;
                continue;
            }
            const bool token = inSegment && segment.token;
            if (!current || !attributeRange.contains(pieceUnit) || current->isTruncationToken != token) {
                const TextAttributes& attrs = piece.attributesAt(pieceUnit, &attributeRange);
                runs_.push_back({});
                current = &runs_.back();
                current->attributes_ = &attrs;
                current->isTruncationToken = token;
                if (attrs.runDelegate) {
                    current->ascent = attrs.runDelegate->ascent;
                    current->descent = attrs.runDelegate->descent;
                } else {
                    current->ascent = runAscent;
                    current->descent = runDescent;
                }
                // Room for the item's remaining glyphs at once, as many as the attributes' units
                // left (a glyph comes from a unit or more): most runs take them all.
                const auto remaining = std::min(std::size_t(glyphs->num_glyphs - i),
                                                attributeRange.end() - std::min(attributeRange.end(), pieceUnit));
                current->positions.reserve(remaining);
                current->advances.reserve(remaining);
                current->stringIndices.reserve(remaining);
                current->stringRange = {shaped_->sourceUnitOfPieceUnit(pieceUnit), 0};
                runEnd = current->stringRange.location;
            }
            const PangoGlyphInfo& g = glyphs->glyphs[i];
            current->positions.push_back(x + g.geometry.x_offset / kScale);
            current->advances.push_back(g.geometry.width / kScale);
            std::size_t index = shaped_->sourceUnitOfPieceUnit(pieceUnit);
            current->stringIndices.push_back(index);
            current->stringRange.location = std::min(current->stringRange.location, index);
            if (!token) runEnd = std::max(runEnd, clusterEndSource);
            current->stringRange.length = std::max(runEnd, current->stringRange.location) - current->stringRange.location;
            x += g.geometry.width / kScale;
        }
    }
}

double TextLine::offsetForStringIndex(std::size_t index) const {
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    PangoLayoutLine* line = shaped_->line(index_);
    if (!line) return 0;
    index = std::clamp(index, range_.location, range_.end());
    std::size_t byte = shaped_->pieceByte(index);
    if (byte <= std::size_t(line->start_index)) return 0;
    // The end is after a hyphen put where a long paragraph's line ends.
    if (byte >= shaped_->lineTextEnd(index_)) return width_;
    int x = 0;
    pango_layout_line_index_to_x(line, int(byte), 0, &x);
    return x / kScale;
}

std::size_t TextLine::stringIndexForPosition(double x) const {
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    PangoLayoutLine* line = shaped_->line(index_);
    if (!line) return range_.location;
    if (!std::isfinite(x)) x = x > 0 ? width_ : 0;
    // Pango counts in ints of 1/1024 point.
    x = std::clamp(x, -1.0, std::fmin(width_ + 1, 2e6));
    int byte = 0, trailing = 0;
    pango_layout_line_x_to_index(line, int(std::lround(x * kScale)), &byte, &trailing);
    const std::string& text = shaped_->piece().string();
    const char* at = g_utf8_offset_to_pointer(text.data() + byte, trailing);
    // Past the separator ending a long paragraph's line, the caret stays before the line's last
    // character, as Pango keeps it on a line it wrapped (after it is the next line's start).
    const char* const start = text.data() + line->start_index;
    const char* const textEnd = text.data() + shaped_->lineTextEnd(index_);
    if (textEnd < start + line->length && at >= textEnd && textEnd > start) {
        int count = 0;
        const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(shaped_->layout(), &count);
        long character = g_utf8_pointer_to_offset(text.data(), textEnd);
        at = textEnd;
        do at = g_utf8_prev_char(at), --character;
        while (at > start && character < count && !attrs[character].is_cursor_position);
    }
    std::size_t index = shaped_->sourceUnit(std::size_t(at - text.data()));
    return std::clamp(index, range_.location, range_.end());
}

std::shared_ptr<const TextLine> TextLine::truncated(double width, LineBreakMode mode, const AttributedString& token,
                                                    bool force) const {
    if (!force && width_ <= width + 1e-6) {
        return std::make_shared<TextLine>(source_, shaped_, index_, range_);
    }
    // What is cut is this line's text without the break that ends it.
    TextRange content = range_;
    for (std::string t = source_->text(content); content.length > 0;) {
        const std::size_t end = lineBreakBytesAtEnd(t);
        if (end == 0) break;
        t.resize(t.size() - end);
        --content.length;
    }
    auto whole = make(source_, content);
    std::vector<std::size_t> cuts = boundariesOf(*source_, content);

    auto tokenFor = [&](std::size_t at) {
        if (!token.empty()) return token;
        std::size_t from = at > content.location ? at - 1 : at;
        return AttributedString("\u2026", source_->attributesAt(from));
    };
    auto build = [&](std::size_t keepEnd, std::size_t keepStart, const AttributedString& tok) {
        AttributedString piece;
        std::vector<text::Segment> segments;
        if (keepEnd > content.location) {
            piece.append(source_->substring({content.location, keepEnd - content.location}));
            segments.push_back({0, piece.length(), content.location, false});
        }
        segments.push_back({piece.length(), tok.length(), keepEnd, true});
        piece.append(tok);
        if (keepStart < content.end()) {
            segments.push_back({piece.length(), content.end() - keepStart, keepStart, false});
            piece.append(source_->substring({keepStart, content.end() - keepStart}));
        }
        auto shaped = text::ShapedText::make(std::move(piece), std::move(segments), 0, LineBreakMode::WordWrap, false, 0);
        auto out = std::make_shared<TextLine>(source_, std::move(shaped), 0, content);
        out->truncated_ = true;
        return out;
    };

    const double full = whole->width();
    // Offsets grow along the line, so both searches halve.
    std::vector<double> offsets(cuts.size(), -1);
    auto offsetAt = [&](std::size_t k) {
        if (offsets[k] < 0) offsets[k] = whole->offsetForStringIndex(cuts[k]);
        return offsets[k];
    };
    // The first cut where `tooMuch` stops holding (the last cut when it always holds).
    auto firstCut = [&](auto tooMuch) {
        std::size_t lo = 0, hi = cuts.size() - 1;
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            if (tooMuch(offsetAt(mid))) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    // The last cut whose offset is at most `room` (0 when none is).
    auto lastFitting = [&](double room) {
        std::size_t k = firstCut([&](double x) { return x <= room; });
        return (k > 0 && offsetAt(k) > room) ? k - 1 : k;
    };
    // The room beside a token at the line's end, which the estimates below start from.
    const AttributedString endToken = tokenFor(content.end());
    const double room = width - make(std::make_shared<const AttributedString>(endToken), {0, endToken.length()})->width();
    // The line after `step` failed attempts: the estimate from the whole line's offsets, moved
    // on by one cut per step towards keeping less. The last step keeps the least. In the middle
    // the head goes first, then the tail.
    const std::size_t estimate = mode == LineBreakMode::TruncateHead
                                     ? firstCut([&](double x) { return full - x > room; })  // the first start whose rest fits
                                     : lastFitting(mode == LineBreakMode::TruncateMiddle ? room / 2 : room);
    const std::size_t lastStep = (mode == LineBreakMode::TruncateMiddle ? estimate : 0) + cuts.size() - 1;
    auto attempt = [&](std::size_t step) {
        std::size_t keepEnd = content.location, keepStart = content.end();
        std::size_t at;
        if (mode == LineBreakMode::TruncateHead) {
            keepStart = cuts[std::min(cuts.size() - 1, estimate + step)];
            at = keepStart;
        } else if (mode == LineBreakMode::TruncateMiddle) {
            std::size_t k = estimate >= step ? estimate - step : 0;
            keepEnd = cuts[k];
            double left = whole->offsetForStringIndex(keepEnd);
            std::size_t j = std::max(k, firstCut([&](double x) { return full - x > room - left; }));
            if (step > estimate) j = std::min(cuts.size() - 1, j + (step - estimate));
            keepStart = cuts[j];
            at = keepEnd;
        } else {
            keepEnd = cuts[estimate >= step ? estimate - step : 0];
            at = keepEnd;
        }
        return build(keepEnd, keepStart, tokenFor(at));
    };
    auto fits = [&](const std::shared_ptr<TextLine>& line) { return line->width() <= width + 1e-6; };

    // The estimate is usually right. When shaping makes the cut line wider than the offsets
    // said (kerning, other fonts, text read right to left), the first step that fits is found
    // by halving: each attempt shapes a line, and stepping one cut at a time would shape as
    // many lines as the line has characters.
    std::shared_ptr<TextLine> best = attempt(0);
    if (fits(best) || lastStep == 0) return best;
    std::shared_ptr<TextLine> least = attempt(lastStep);
    if (!fits(least)) return least;  // even the least kept is too wide: the token shows what it can
    std::size_t tooWide = 0, fitting = lastStep;
    best = std::move(least);
    while (fitting - tooWide > 1) {
        std::size_t mid = tooWide + (fitting - tooWide) / 2;
        auto line = attempt(mid);
        if (fits(line)) {
            fitting = mid;
            best = std::move(line);
        } else {
            tooWide = mid;
        }
    }
    return best;
}

void TextLine::draw(Canvas& canvas, Point origin) const {
    if (!canvas.drawsNothing() && cairobounds::fitPoint(canvas.native(), origin)) draw(canvas.native(), origin);
}

void TextLine::draw(cairo_t* cr, Point origin) const {
    if (!cr || !text::glyphsFit(cr, largestFontSize_)) return;
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    PangoLayoutLine* line = shaped_->line(index_);
    if (!line) return;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout_line(cr, line);
    // Outlines: Pango draws no strokes.
    const AttributedString& piece = shaped_->piece();
    double x = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* glyphItem = static_cast<PangoGlyphItem*>(l->data);
        double w = pango_glyph_string_get_width(glyphItem->glyphs) / kScale;
        const TextAttributes& a = piece.attributesAt(piece.unitIndex(std::size_t(glyphItem->item->offset)));
        if (a.strokeWidth && *a.strokeWidth != 0 && std::isfinite(*a.strokeWidth) && glyphItem->item->analysis.font) {
            Color c = a.foregroundColor.value_or(Color::blackColor());
            double size = a.font ? a.font->pointSize() : defaultTextFont().pointSize();
            cairo_new_path(cr);
            cairo_move_to(cr, origin.x + x, origin.y);
            pango_cairo_glyph_string_path(cr, glyphItem->item->analysis.font, glyphItem->glyphs);
            cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
            cairo_set_line_width(cr, std::fmin(std::fabs(*a.strokeWidth) * size / 100, size));
            cairo_stroke(cr);
        }
        x += w;
    }
    cairo_restore(cr);
}

std::string TextLine::displayedText() const {
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    PangoLayoutLine* line = shaped_->line(index_);
    if (!line) return {};
    const auto start = std::size_t(line->start_index);
    return shaped_->piece().string().substr(start, shaped_->lineTextEnd(index_) - start);
}

}  // namespace qvs
