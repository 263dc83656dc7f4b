#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <pango/pangocairo.h>

#include "platform/foundation/BoundedNumber.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/LineEndsAhead.h"
#include "platform/graphics/TextEngine.h"

namespace qvs {

namespace {

// Bytes put into the text Pango lays out where a long text's line ends were found ahead: a line
// separator, after a hyphen where the line ends inside a word. They show nothing of the text.
struct Inserted {
    std::size_t layoutByte;  // where they start in Pango's text
    std::size_t before;      // bytes put in before them
    std::size_t length;
};

struct InsertedBytes {
    std::vector<Inserted> all;  // in order

    // The byte of the laid-out text at a byte of Pango's (the byte after them for put-in bytes).
    std::size_t textByte(std::size_t layoutByte) const {
        auto after = std::upper_bound(all.begin(), all.end(), layoutByte,
                                      [](std::size_t at, const Inserted& in) { return at < in.layoutByte; });
        if (after == all.begin()) return layoutByte;
        const Inserted& in = *std::prev(after);
        return layoutByte - in.before - std::min(layoutByte - in.layoutByte, in.length);
    }
};

}  // namespace

struct TextLayout::Impl {
    PangoLayout* layout = nullptr;
    bool clipToSize = false;  // lines beyond the limit are cut, not drawn
    InsertedBytes inserted;
};

namespace {

// Wider than Pango's units hold is as good as no limit.
double normalizedWidth(double width) {
    return (width > 0 && std::isfinite(width)) ? std::fmin(width, text::kLargestLength) : 0;
}

struct Key {
    std::string text;
    Font font;
    double width;
    TextOptions options;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>()(k.font.family()));
        mix(std::hash<double>()(k.font.pointSize()));
        mix(std::size_t(k.font.isBold()) | std::size_t(k.font.isItalic()) << 1);
        mix(std::hash<double>()(k.width));
        mix(std::size_t(k.options.lineBreakMode) | std::size_t(k.options.alignment) << 4);
        mix(std::hash<int>()(k.options.numberOfLines));
        mix(std::hash<double>()(k.options.lineSpacing));
        return h;
    }
};

struct Cache {
    std::mutex mutex;
    std::list<Key> order;  // most recent first
    std::unordered_map<Key, std::pair<std::list<Key>::iterator, std::shared_ptr<const TextLayout>>, KeyHash> map;
    std::size_t built = 0;
    std::size_t hits = 0;
    std::size_t endsFoundAhead = 0;
    std::size_t bytes = 0;  // of the texts kept
};

// A layout holds some fifty bytes of Pango's glyphs and lines per byte of its text: the kept
// layouts are bounded by their texts' length too, so that other users' long texts (each up to
// the most laid out) cannot fill memory through the thousands of short ones the count allows.
// A quarter of a megabyte is thousands of the app's own labels, and a dozen of another user's
// 20,000 bytes (some 12 MB of Pango's).
constexpr std::size_t kCacheTextBytes = std::size_t(256) << 10;

Cache& cache() {
    static Cache* c = new Cache();  // outlives every static that may still measure at exit
    return *c;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

std::vector<TextLayout::Line> linesOf(PangoLayout* layout, const InsertedBytes& inserted) {
    std::vector<TextLayout::Line> out;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        TextLayout::Line l;
        l.byteStart = inserted.textByte(std::size_t(line->start_index));
        l.byteLength = inserted.textByte(std::size_t(line->start_index + line->length)) - l.byteStart;
        l.rect = Rect{double(logical.x) / PANGO_SCALE, double(logical.y) / PANGO_SCALE,
                      double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
        l.baseline = double(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
        out.push_back(l);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
}

// The text as Pango is to break it: Pango breaks a line at LF, CR, U+2028 and U+2029 but not at
// VT, FF or NEL, which are forced breaks as well (LineBreaks.h). They are handed over as the
// breaks of their own length Pango knows, "\n" and "\r\n", so that every byte stays where it is.
std::string withBreaksPangoKnows(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\v' || text[i] == '\f') {
            text[i] = '\n';
        } else if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\x85') {
            text[i] = '\r';
            text[++i] = '\n';
        }
    }
    return text;
}

// Sets Pango's text with its control characters hidden, and an empty shape over each stretch of
// bytes that takes no room (a line separator put in, a white space ending a line there).
void setText(PangoLayout* layout, const std::string& original, const Font& font,
             const std::vector<std::pair<std::size_t, std::size_t>>& roomless = {}) {
    const std::string text = withBreaksPangoKnows(original);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    text::hideControls(attrs, text, 0, text.size(), font);
    for (const auto& [from, to] : roomless) text::takeNoRoom(attrs, from, to);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
}

// Puts a line separator where each line of a long text ends (found from one shaping without a
// width), so that Pango shapes each line once instead of again at every place near the edge.
// `layout` holds `text` with its width and wrapping; it is left as it is (and nothing put in)
// when the text is left to Pango, also when Pango would not end the lines there after all.
InsertedBytes layOutAhead(PangoLayout* layout, const std::string& text, const Font& font, bool charWrap) {
    const int room = pango_layout_get_width(layout);
    pango_layout_set_width(layout, -1);
    const int forcedLines = pango_layout_get_line_count(layout);
    // An em holds a hyphen in any font (the CJK faces' is as wide as a Chinese character).
    const int em = int(std::lround(font.pointSize() * PANGO_SCALE));
    const auto found = text::lineEndsAhead(layout, {room, room}, charWrap, [em](std::size_t) { return em; });
    pango_layout_set_width(layout, room);
    if (!found) return {};
    const std::vector<text::LineEnd>* ends = &found->ends;

    InsertedBytes inserted;
    std::string laid;
    laid.reserve(text.size() + ends->size() * text::textAtLineEnd({0, true, false}).size());
    std::vector<std::pair<std::size_t, std::size_t>> roomless;
    std::size_t from = 0, before = 0;
    for (const text::LineEnd& end : *ends) {
        laid.append(text, from, end.byte - from);
        from = end.byte;
        // A white space ending a line takes no room there, as Pango has it at the lines it ends.
        if (end.whiteSpace && !laid.empty())
            roomless.emplace_back(std::size_t(g_utf8_prev_char(laid.data() + laid.size()) - laid.data()), laid.size());
        const std::string_view put = text::textAtLineEnd(end);
        inserted.all.push_back({laid.size(), before, put.size()});
        before += put.size();
        laid += put;
        roomless.emplace_back(laid.size() - text::kLineSeparator.size(), laid.size());
    }
    laid.append(text, from);
    setText(layout, laid, font, roomless);
    if (pango_layout_get_line_count(layout) == int(ends->size()) + forcedLines) return inserted;
    setText(layout, text, font);
    return {};
}

// The length in bytes of the first `count` code points of `text` (all of it when shorter).
std::size_t prefixOfCodePoints(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // a continuation byte
        if (seen++ == count) return i;
    }
    return text.size();
}

}  // namespace

TextLayout::~TextLayout() {
    if (impl_) {
        if (impl_->layout) {
            std::lock_guard<std::recursive_mutex> guard(text::lock());
            g_object_unref(impl_->layout);
        }
        delete impl_;
    }
}

std::shared_ptr<const TextLayout> TextLayout::get(std::string_view text, const Font& font, double width,
                                                  const TextOptions& options) {
    // Nothing past the most that is laid out, and the byte that tells whether the cut falls
    // there, changes a layout: another user's megabyte is not kept as a key per label and width.
    Key key{std::string(text.substr(0, limits::kMaxLaidOutTextBytes + 1)), font, normalizedWidth(width), options};
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> guard(c.mutex);
        auto found = c.map.find(key);
        if (found != c.map.end()) {
            c.order.splice(c.order.begin(), c.order, found->second.first);
            ++c.hits;
            return found->second.second;
        }
    }
    auto layout = build(key.text, font, key.width, options);
    std::lock_guard<std::mutex> guard(c.mutex);
    ++c.built;
    if (!layout->impl_->inserted.all.empty()) ++c.endsFoundAhead;
    auto found = c.map.find(key);
    if (found != c.map.end()) return found->second.second;  // another thread was quicker
    c.bytes += key.text.size();
    c.order.push_front(key);
    c.map.emplace(std::move(key), std::make_pair(c.order.begin(), layout));
    while (c.map.size() > kCacheCapacity || (c.bytes > kCacheTextBytes && c.map.size() > 1)) {
        c.bytes -= c.order.back().text.size();
        c.map.erase(c.order.back());
        c.order.pop_back();
    }
    return layout;
}

TextLayout::CacheStats TextLayout::cacheStats() {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    return {c.built, c.hits, c.map.size(), c.endsFoundAhead};
}

void TextLayout::clearCache() {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.map.clear();
    c.order.clear();
    c.bytes = 0;
    c.built = 0;
    c.hits = 0;
    c.endsFoundAhead = 0;
}

std::size_t TextLayout::codePointsPerLine(double width, const Font& font) {
    constexpr double kCodePointsPerEm = 8;
    constexpr double kSlack = 32;
    const double em = font.pointSize();
    if (!(width > 0) || !std::isfinite(width) || !(em > 0)) return kCodePointsPerLine;
    return std::size_t(std::fmin(double(kCodePointsPerLine), std::ceil(width / em * kCodePointsPerEm) + kSlack));
}

std::shared_ptr<const TextLayout> TextLayout::build(std::string_view text, const Font& font, double width,
                                                    const TextOptions& options) {
    std::shared_ptr<TextLayout> out(new TextLayout());
    out->text_ = std::string(text);
    out->font_ = font;
    out->width_ = width;
    out->options_ = options;
    out->impl_ = new Impl();
    if (text.empty()) return out;
    // Another user's megabyte of text in a cell of five lines costs what five lines cost: line
    // breaking is greedy, so the lines a limit shows are those of a long enough prefix (with one
    // line more, which tells that the text goes on). A text of nothing but line ends keeps no
    // more of them than a cell could show, with or without a limit of its own (wrapped lines are
    // those of one Pango layout and cost little more).
    const int limit = options.numberOfLines > 0 ? std::min(options.numberOfLines, limits::kMaxLaidOutLines) : 0;
    const std::size_t keptLines = std::size_t(limit > 0 ? limit + 1 : limits::kMaxLaidOutLines);
    bool cut = false;
    for (const std::size_t end : {utf16::utf8PrefixOfLines(out->text_, keptLines),
                                  limit > 0 ? prefixOfCodePoints(out->text_, keptLines * codePointsPerLine(width, font))
                                            : out->text_.size()}) {
        if (end < out->text_.size()) {
            out->text_.resize(end);
            cut = true;
        }
    }
    if (const std::size_t end = utf16::utf8PrefixBytes(out->text_, limits::kMaxLaidOutTextBytes); end < out->text_.size()) {
        out->text_.resize(end);
        out->text_ += "\u2026";
        cut = true;
    }

    std::lock_guard<std::recursive_mutex> guard(text::lock());
    PangoLayout* layout = pango_layout_new(text::context());
    out->impl_->layout = layout;
    PangoFontDescription* desc = text::describe(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Pango wants valid UTF-8: odd bytes are shown as replacement marks rather than refused,
    // and the lines' byte offsets refer to the text so mended.
    if (!g_utf8_validate(out->text_.data(), gssize(out->text_.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(out->text_.data(), gssize(out->text_.size()));
        out->text_ = valid;
        g_free(valid);
    }
    const text::UnbrokenStretches stretches = text::unbrokenStretches(out->text_);
    if (const std::size_t end = stretches.cut; end < out->text_.size()) {
        out->text_.resize(end);
        out->text_ += "\u2026";
        cut = true;
    }
    setText(layout, out->text_, font);
    if (width > 0) pango_layout_set_width(layout, int(std::lround(width * PANGO_SCALE)));
    const int wrap = text::wrapModeFor(options.lineBreakMode == LineBreakMode::CharWrap, stretches);
    pango_layout_set_wrap(layout, PangoWrapMode(wrap));
    const double spacing = boundedNumber(options.lineSpacing, -text::kLargestLength, text::kLargestLength);
    pango_layout_set_spacing(layout, int(std::lround(spacing * PANGO_SCALE)));
    switch (options.alignment) {
    case TextAlignment::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, TRUE);
        break;
    }

    InsertedBytes& inserted = out->impl_->inserted;
    // A justified line Pango ends is stretched, one a separator ends is not.
    const bool endsAhead = width > 0 && options.alignment != TextAlignment::Justified;
    if (endsAhead && out->text_.size() >= text::kLineEndsAheadFrom)
        inserted = layOutAhead(layout, out->text_, font, wrap == PANGO_WRAP_CHAR);
    std::vector<Line> lines = linesOf(layout, inserted);
    out->truncated_ = cut;
    if (limit > 0 && int(lines.size()) > limit) {
        out->truncated_ = true;
        PangoEllipsizeMode ellipsize = ellipsizeFor(options.lineBreakMode);
        bool ellipsized = false;
        if (ellipsize != PANGO_ELLIPSIZE_NONE && width > 0) {
            // Pango puts the rest of the paragraph on the last line shown and ellipsizes it:
            // the text as it is, whose lines end where the separators stood.
            if (!inserted.all.empty()) {
                setText(layout, out->text_, font);
                inserted = {};
            }
            // Keep the height of `limit` lines; Pango drops the rest and ends the last line
            // shown with the ellipsis.
            const Rect& last = lines[std::size_t(limit - 1)].rect;
            pango_layout_set_height(layout, int(std::lround(last.maxY() * PANGO_SCALE)));
            pango_layout_set_ellipsize(layout, ellipsize);
            std::vector<Line> shown = linesOf(layout, inserted);
            if (int(shown.size()) <= limit) {
                lines = std::move(shown);
                ellipsized = true;
            } else {
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
                pango_layout_set_height(layout, -1);
            }
        }
        if (!ellipsized) {
            lines.resize(std::size_t(limit));
            out->impl_->clipToSize = true;
        }
    }

    // No more lines, nor lines further down, than a framesetter keeps: 20,000 bytes of Chinese in
    // a narrow label wrap into more than a thousand lines, tens of thousands of points tall.
    std::size_t kept = 0;
    while (kept < lines.size() && !text::pastLaidOutBounds(kept, lines[kept].rect.maxY())) ++kept;
    if (kept < lines.size()) {
        lines.resize(kept);
        out->truncated_ = true;
        out->impl_->clipToSize = true;
        // Pango's glyphs of the lines past the bound are let go: the layout is kept (by the cache
        // and the label) with the text of the lines it shows, not a thousand lines more. An
        // ellipsized layout already holds no more than its line limit.
        if (pango_layout_get_ellipsize(layout) == PANGO_ELLIPSIZE_NONE) {
            // The prefix is broken the way the whole text was (its line ends found ahead when the
            // whole text's were, however short the prefix), so that it makes the same lines.
            const bool wasAhead = !inserted.all.empty();
            out->text_.resize(lines.back().byteStart + lines.back().byteLength);
            setText(layout, out->text_, font);
            inserted = wasAhead ? layOutAhead(layout, out->text_, font, wrap == PANGO_WRAP_CHAR) : InsertedBytes{};
            std::vector<Line> shown = linesOf(layout, inserted);
            // Whatever Pango makes of the prefix stays within the bounds too.
            std::size_t within = 0;
            while (within < std::min(shown.size(), lines.size()) &&
                   !text::pastLaidOutBounds(within, shown[within].rect.maxY()))
                ++within;
            shown.resize(within);
            lines = std::move(shown);
        }
    }

    double maxWidth = 0;
    for (const Line& l : lines) maxWidth = std::fmax(maxWidth, l.rect.width());
    out->size_ = Size{maxWidth, lines.empty() ? 0 : lines.back().rect.maxY()};
    out->lines_ = std::move(lines);
    return out;
}

std::string TextLayout::displayedText() const {
    std::string out;
    if (!impl_ || !impl_->layout) return out;
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    int index = 0;
    for (GSList* l = pango_layout_get_lines_readonly(impl_->layout); l && index < lineCount(); l = l->next, ++index) {
        if (index > 0) out += "\n";
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        for (GSList* r = line->runs; r; r = r->next) {
            auto* run = static_cast<PangoLayoutRun*>(r->data);
            if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
                out += "\u2026";
                continue;
            }
            const std::size_t from = impl_->inserted.textByte(std::size_t(run->item->offset));
            out.append(text_, from, impl_->inserted.textByte(std::size_t(run->item->offset + run->item->length)) - from);
        }
    }
    return out;
}

void TextLayout::draw(cairo_t* cr, Point origin, const Color& color) const {
    if (!impl_ || !impl_->layout || !text::glyphsFit(cr, font_.pointSize())) return;
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    cairo_save(cr);
    if (impl_->clipToSize) {
        cairo_rectangle(cr, origin.x - 1e5, origin.y, 2e5, size_.height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, impl_->layout);
    cairo_restore(cr);
}

Size measureText(std::string_view text, const Font& font, Size constraint, LineBreakMode mode) {
    if (text.empty()) return {};
    TextOptions options;
    options.lineBreakMode = mode;
    auto layout = TextLayout::get(text, font, constraint.width, options);
    const auto& lines = layout->lines();
    std::size_t kept = lines.size();
    if (constraint.height > 0 && std::isfinite(constraint.height)) {
        kept = 0;
        while (kept < lines.size() && lines[kept].rect.maxY() <= constraint.height + 1e-6) ++kept;
        if (kept == 0) kept = 1;
    }
    double w = 0;
    for (std::size_t i = 0; i < kept; ++i) w = std::fmax(w, lines[i].rect.width());
    double h = kept ? lines[kept - 1].rect.maxY() : 0;
    return {std::ceil(w - 1e-9), std::ceil(h - 1e-9)};
}

Size measureTextAtWidth(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    return measureText(text, font, Size{width, 0}, mode);
}

Size measureTextAtHeight(std::string_view text, const Font& font, double height) {
    return measureText(text, font, Size{0, height}, LineBreakMode::WordWrap);
}

int lineCountOfText(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    if (text.empty()) return 0;
    TextOptions options;
    options.lineBreakMode = mode;
    return TextLayout::get(text, font, width, options)->lineCount();
}

}  // namespace qvs
