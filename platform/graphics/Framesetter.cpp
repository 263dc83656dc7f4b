#include "platform/graphics/Framesetter.h"

#include <algorithm>
#include <cmath>

#include <glib.h>

#include "platform/foundation/BoundedNumber.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/LineBreaks.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/ShapedText.h"
#include "platform/graphics/TextAttributes.h"
#include "platform/graphics/TextEngine.h"

namespace qvs {

namespace {

double limit(double v) { return (v > 0 && std::isfinite(v)) ? v : 0; }

bool isTruncating(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle ||
           mode == LineBreakMode::TruncateTail;
}

// Where a stretch laid out on its own ends: at the next forced line break (LineBreaks.h). Pango
// breaks a line only at some of them, so each is a stretch's end here; those that end a paragraph
// also end its style's reach, the others start a line within it.
struct ParagraphEnd {
    std::size_t contentEnd;  // where the break starts
    std::size_t next;        // after it
    bool paragraph = true;   // the break ends a paragraph (or the text ends)
};

ParagraphEnd breakEnd(const AttributedString& s, std::size_t from, std::size_t to) {
    const std::string& t = s.string();
    const std::size_t end = s.byteOffset(to);
    const std::string_view text = std::string_view(t).substr(0, end);
    for (std::size_t b = s.byteOffset(from); b < end; ++b) {
        const std::size_t length = linebreaks::forcedBreakBytes(text, b);
        if (length == 0) continue;
        const std::size_t u = s.unitIndex(b);
        // A CR LF is two units; every other break is one.
        return {u, u + (length == 2 && t[b] == '\r' ? 2 : 1), linebreaks::endsParagraph(g_utf8_get_char(t.data() + b))};
    }
    return {to, to, true};
}

ParagraphEnd paragraphEnd(const AttributedString& s, std::size_t from, std::size_t to) {
    for (;;) {
        const ParagraphEnd end = breakEnd(s, from, to);
        if (end.paragraph) return end;
        from = end.next;
    }
}

double alignmentOffset(TextAlignment alignment, double room, double width) {
    if (room <= 0) return 0;
    switch (alignment) {
    case TextAlignment::Center: return std::fmax(0, (room - width) / 2);
    case TextAlignment::Right: return std::fmax(0, room - width);
    default: return 0;
    }
}

// A paragraph's style with its numbers in bounds for a layout at `width` (0: no limit). The first
// line starts from the frame's edge up to where a character (an em of the paragraph's font) still
// fits before the other edge: never out of the frame, never with less room than a character.
// Spacings and line heights stay finite and within what Pango's units hold.
ParagraphStyle boundedStyle(ParagraphStyle style, double width, double em) {
    constexpr double most = text::kLargestLength;
    style.firstLineHeadIndent = boundedNumber(style.firstLineHeadIndent, 0, width > 0 ? std::fmax(0, width - em) : most);
    style.lineSpacing = boundedNumber(style.lineSpacing, -most, most);
    style.paragraphSpacing = boundedNumber(style.paragraphSpacing, -most, most);
    style.paragraphSpacingBefore = boundedNumber(style.paragraphSpacingBefore, -most, most);
    style.lineHeightMultiple = boundedNumber(style.lineHeightMultiple, 0, most);
    style.minimumLineHeight = boundedNumber(style.minimumLineHeight, 0, most);
    style.maximumLineHeight = boundedNumber(style.maximumLineHeight, 0, most);
    return style;
}

// The units of a long stretch shaped at a time (more when no line ends within them): some ten
// lines of a label, and far fewer runs than Pango's walks over a piece's attributes make slow.
constexpr std::size_t kPieceUnits = 256;

// How far a line's baseline sits below its top, with the style's line height rules.
double ascentFor(const TextLine& line, const ParagraphStyle& style) {
    double natural = line.ascent() + line.descent();
    double height = natural;
    if (style.lineHeightMultiple > 0) height *= style.lineHeightMultiple;
    if (style.minimumLineHeight > 0) height = std::fmax(height, style.minimumLineHeight);
    if (style.maximumLineHeight > 0) height = std::fmin(height, style.maximumLineHeight);
    return line.ascent() + (height - natural);
}

}  // namespace

// The lines a layout keeps, with what cutting its last one needs.
struct Framesetter::Kept {
    std::vector<std::shared_ptr<const TextLine>> lines;
    std::vector<Point> origins;
    std::vector<double> indents;
    bool cut = false;
    std::size_t lastParagraphEnd = 0;  // where the last line's paragraph's text ends
    ParagraphStyle lastStyle;          // that paragraph's style
};

namespace {

// Another user's megabyte of text is cut where any screen stops laying text out, and a text of
// line ends after as many lines as a frame lays out: the rest never shows, and every layout
// would read, copy and style all of it.
AttributedString bounded(AttributedString string) {
    const std::string& text = string.string();
    std::string_view shown(text.data(), utf16::utf8PrefixBytes(text, limits::kMaxLaidOutTextBytes));
    shown = shown.substr(0, utf16::utf8PrefixOfLines(shown, std::size_t(limits::kMaxLaidOutLines) + 1));
    const std::size_t bytes = text::unbrokenStretches(shown).cut;
    if (bytes < text.size()) {
        const std::size_t end = string.characterStart(string.unitIndex(bytes));
        AttributedString cut = string.substring({0, end});
        cut.append("\u2026", string.attributesAt(end > 0 ? end - 1 : 0));
        string = std::move(cut);
    }
    Framesetter::unifyParagraphStyles(string);
    return string;
}

}  // namespace

void Framesetter::unifyParagraphStyles(AttributedString& string) {
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < string.length(); p = std::max(paragraphEnd(string, p, string.length()).next, p + 1))
        starts.push_back(p);
    string.spreadParagraphStyles(starts);
}

Framesetter::Framesetter(AttributedString string)
    : string_(std::make_shared<const AttributedString>(bounded(std::move(string)))) {}

std::shared_ptr<const TextFrame> Framesetter::createFrame(TextRange range, const Rect& rect,
                                                          const FrameOptions& options) const {
    const AttributedString& s = *string_;
    if (range.length == 0) range.length = s.length() > range.location ? s.length() - range.location : 0;
    range = s.clamp(range);
    // Lines do not depend on the height or the line limit, only on whether they are cut.
    if (range.location == 0 && range.length == s.length() && rect.x() == 0 && rect.y() == 0) {
        const double width = limit(rect.width()), height = limit(rect.height());
        const int most = options.maximumNumberOfLines;
        if (whole_ && wholeWidth_ == width) {
            // The lines a height or a line limit keeps are the whole layout's first ones.
            const std::size_t all = whole_->lines().size();
            std::size_t count = 0;
            while (count < all && !(most > 0 && count == std::size_t(most)) &&
                   !(height > 0 && whole_->lineBottom(count) > height + 1e-6))
                ++count;
            if (count == all) return whole_->rect() == rect ? whole_ : whole_->inRect(rect);
            return firstLinesOfWhole(count, rect, options);
        } else if (height == 0 && most <= 0) {
            whole_ = layOut(range, rect, options);
            wholeWidth_ = width;
            return whole_;
        }
    }
    return layOut(range, rect, options);
}

std::shared_ptr<const TextFrame> Framesetter::layOut(TextRange range, const Rect& rect,
                                                     const FrameOptions& options) const {
    const AttributedString& s = *string_;
    const double width = limit(rect.width());
    const double height = limit(rect.height());
    // No frame lays out more than a cell could show, with or without limits of its own (but for
    // its first line, which a frame without a height always shows).
    const int mostLines = options.maximumNumberOfLines > 0 ? std::min(options.maximumNumberOfLines, limits::kMaxLaidOutLines)
                                                           : limits::kMaxLaidOutLines;

    std::vector<std::shared_ptr<const TextLine>> lines;
    std::vector<Point> origins;
    std::vector<double> indents;
    ParagraphStyle lastStyle;
    std::size_t lastParagraphEnd = 0;
    bool cut = false;
    double y = 0;
    // Whether the stretch at p starts a paragraph (whose first line is indented, spaced from the last).
    bool startsParagraph = true;
    for (std::size_t p = range.location; p < range.end() && !cut;) {
        ParagraphEnd end = breakEnd(s, p, range.end());
        // The paragraph's style is every character's in it (unifyParagraphStyles).
        const TextAttributes& first = s.attributesAt(p);
        const ParagraphStyle style = boundedStyle(first.paragraphStyle.value_or(ParagraphStyle{}), width,
                                                  (first.font ? *first.font : defaultTextFont()).pointSize());
        const bool oneLine = isTruncating(style.lineBreakMode) || style.lineBreakMode == LineBreakMode::Clip;
        const double firstIndent = startsParagraph ? style.firstLineHeadIndent : 0;
        // A long stretch is shaped a piece at a time, each from where the last one's last whole
        // line ended (the line it ends on may go on past it): no more of it is shaped than the
        // lines kept and one piece more, and Pango, which walks a piece's attributes from the
        // first for each of its runs, is handed a few hundred characters' at a time.
        std::size_t from = p, units = kPieceUnits;
        for (bool firstPiece = true;;) {
            const bool last = oneLine || end.contentEnd - from <= units;
            const std::size_t pieceEnd = last ? end.contentEnd : std::max(from + 1, s.characterStart(from + units));
            const TextRange content{from, pieceEnd - from};
            auto shaped = text::ShapedText::make(s.substring(content), {{0, content.length, from, false}},
                                                 oneLine ? 0 : width, style.lineBreakMode,
                                                 style.alignment == TextAlignment::Justified,
                                                 oneLine || !firstPiece ? 0 : firstIndent);
            const int all = oneLine ? 1 : std::max(1, shaped->lineCount());
            if (!last && all < 2) {
                // No line ends inside the piece: a longer one.
                units *= 2;
                continue;
            }
            const int count = last ? all : all - 1;
            for (int i = 0; i < count; ++i) {
                const std::size_t lineFrom = i == 0 ? from : shaped->lineStart(i);
                const std::size_t to = i + 1 < all ? shaped->lineStart(i + 1) : end.next;
                std::shared_ptr<const TextLine> line =
                    std::make_shared<TextLine>(string_, shaped, i, TextRange{lineFrom, to - lineFrom});
                const bool firstLine = i == 0 && firstPiece;
                const double indent = firstLine ? firstIndent : 0;
                const double room = width > 0 ? std::fmax(0, width - indent) : 0;
                if (isTruncating(style.lineBreakMode) && width > 0 && line->width() > room) {
                    line = line->truncated(room, style.lineBreakMode, {});
                }
                if (int(lines.size()) == mostLines) {
                    cut = true;
                    break;
                }
                double top = (firstLine && startsParagraph && !lines.empty()) ? y + style.paragraphSpacingBefore : y;
                double baseline = top + ascentFor(*line, style);
                const double bottom = baseline + line->descent();
                if ((height > 0 && bottom > height + 1e-6) || text::pastLaidOutBounds(lines.size(), bottom)) {
                    cut = true;
                    break;
                }
                lines.push_back(line);
                origins.push_back({rect.x() + indent + alignmentOffset(style.alignment, room, line->width()),
                                   rect.y() + baseline});
                indents.push_back(indent);
                lastStyle = style;
                lastParagraphEnd = end.contentEnd;
                y = baseline + line->descent() + style.lineSpacing;
            }
            if (last || cut) break;
            from = shaped->lineStart(count);
            firstPiece = false;
        }
        if (end.paragraph) y += style.paragraphSpacing;
        startsParagraph = end.paragraph;
        p = end.next;
    }

    return finish({std::move(lines), std::move(origins), std::move(indents), cut, lastParagraphEnd, lastStyle}, range,
                  rect, options);
}

std::shared_ptr<const TextFrame> Framesetter::firstLinesOfWhole(std::size_t count, const Rect& rect,
                                                                const FrameOptions& options) const {
    const auto& lines = whole_->lines();
    Kept kept{{lines.begin(), lines.begin() + std::ptrdiff_t(count)},
              {whole_->lineOrigins().begin(), whole_->lineOrigins().begin() + std::ptrdiff_t(count)},
              {whole_->lineIndents().begin(), whole_->lineIndents().begin() + std::ptrdiff_t(count)},
              true, 0, {}};
    if (count > 0) {
        // The stretch of the last kept line, whose end and style a cut takes.
        const AttributedString& s = *string_;
        const std::size_t lineStart = kept.lines.back()->stringRange().location;
        for (std::size_t p = 0;;) {
            ParagraphEnd end = breakEnd(s, p, s.length());
            if (lineStart < end.next || end.next >= s.length()) {
                kept.lastParagraphEnd = end.contentEnd;
                kept.lastStyle = s.attributesAt(p).paragraphStyle.value_or(ParagraphStyle{});
                break;
            }
            p = end.next;
        }
    }
    return finish(std::move(kept), whole_->stringRange(), rect, options);
}

std::shared_ptr<const TextFrame> Framesetter::finish(Kept kept, TextRange range, const Rect& rect,
                                                     const FrameOptions& options) const {
    auto& [lines, origins, indents, cut, lastParagraphEnd, lastStyle] = kept;
    const double width = limit(rect.width());
    const std::size_t visibleEnd = lines.empty() ? range.location : lines.back()->stringRange().end();
    if (cut && !lines.empty() && isTruncating(options.truncation) && width > 0) {
        const auto& last = lines.back();
        std::size_t from = last->stringRange().location;
        auto whole = lastParagraphEnd > from ? TextLine::make(string_, {from, lastParagraphEnd - from}) : last;
        const double room = std::fmax(0, width - indents.back());
        lines.back() = whole->truncated(room, options.truncation, options.truncationToken, true);
        origins.back().x = rect.x() + indents.back() + alignmentOffset(lastStyle.alignment, room, lines.back()->width());
    }
    return std::make_shared<TextFrame>(rect, range, std::move(lines), std::move(origins), std::move(indents),
                                       visibleEnd);
}

Size Framesetter::suggestFrameSize(TextRange range, Size constraints, TextRange* fitRange) const {
    auto frame = createFrame(range, Rect{0, 0, constraints.width, constraints.height});
    if (fitRange) *fitRange = frame->visibleStringRange();
    return frame->usedSize();
}

int Framesetter::lineCount(double width) const {
    return int(createFrame({0, 0}, Rect{0, 0, width, 0})->lines().size());
}

Framesetter::CacheStats Framesetter::cacheStats() {
    auto stats = text::ShapedText::cacheStats();
    return {stats.built, stats.hits};
}

void Framesetter::clearCache() { text::ShapedText::clearCache(); }

}  // namespace qvs
