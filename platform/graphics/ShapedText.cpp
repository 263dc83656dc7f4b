#include "platform/graphics/ShapedText.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <pango/pangocairo.h>

#include "platform/foundation/BoundedNumber.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/LineBreaks.h"
#include "platform/graphics/LineEndsAhead.h"
#include "platform/graphics/TextEngine.h"

namespace qvs::text {

namespace {

guint16 channel(double v) { return guint16(std::lround(boundedFraction(v) * 65535)); }

void insertDirectly(PangoAttrList* list, PangoAttribute* attr, std::size_t from, std::size_t to) {
    attr->start_index = guint(from);
    attr->end_index = guint(to);
    pango_attr_list_insert(list, attr);
}

// Attributes of one kind and value over stretches that meet go into the list as one: text styled
// character by character (a run for each, told apart by a link, a paragraph style or another
// user's markup) keeps one attribute where a value stays the same, not one for every character.
class Coalesced {
public:
    explicit Coalesced(PangoAttrList* list) : list_(list) {}
    ~Coalesced() {
        for (PangoAttribute* attr : pending_) pango_attr_list_insert(list_, attr);
    }
    Coalesced(const Coalesced&) = delete;
    Coalesced& operator=(const Coalesced&) = delete;

    void add(PangoAttribute* attr, std::size_t from, std::size_t to) {
        attr->start_index = guint(from);
        attr->end_index = guint(to);
        for (PangoAttribute*& last : pending_) {
            if (last->klass->type != attr->klass->type) continue;
            if (last->end_index == attr->start_index && pango_attribute_equal(last, attr)) {
                last->end_index = attr->end_index;
                pango_attribute_destroy(attr);
            } else {
                pango_attr_list_insert(list_, last);
                last = attr;
            }
            return;
        }
        pending_.push_back(attr);
    }

private:
    PangoAttrList* list_;
    std::vector<PangoAttribute*> pending_;  // the last of each kind, still growing
};

void addAttributes(PangoAttrList* list, const AttributedString& piece) {
    Coalesced coalesced(list);
    auto insert = [&](PangoAttribute* attr, std::size_t from, std::size_t to) { coalesced.add(attr, from, to); };
    for (const auto& run : piece.runs()) {
        const TextAttributes& a = run.attributes;
        std::size_t from = piece.byteOffset(run.range.location);
        std::size_t to = piece.byteOffset(run.range.end());
        if (from == to) continue;
        if (a.font) {
            PangoFontDescription* d = describe(*a.font);
            insert(pango_attr_font_desc_new(d), from, to);
            pango_font_description_free(d);
        }
        if (a.foregroundColor) {
            const Color& c = *a.foregroundColor;
            insert(pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue())), from, to);
            if (c.alpha() < 1) insert(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha()))), from, to);
        }
        // An outline-only stroke draws no fill: the outline is drawn over an invisible fill.
        if (a.strokeWidth && *a.strokeWidth > 0) insert(pango_attr_foreground_alpha_new(1), from, to);
        if (a.underlineStyle && *a.underlineStyle != UnderlineStyle::None) {
            insert(pango_attr_underline_new(*a.underlineStyle == UnderlineStyle::Double ? PANGO_UNDERLINE_DOUBLE
                                                                                         : PANGO_UNDERLINE_SINGLE),
                   from, to);
            if (a.underlineColor) {
                const Color& c = *a.underlineColor;
                insert(pango_attr_underline_color_new(channel(c.red()), channel(c.green()), channel(c.blue())),
                       from, to);
            }
        }
        if (a.kern) {
            const double kern = boundedNumber(*a.kern, -kLargestLength, kLargestLength);
            insert(pango_attr_letter_spacing_new(int(std::lround(kern * PANGO_SCALE))), from, to);
        }
        if (!a.runDelegate) hideControls(list, piece.string(), from, to, a.font ? *a.font : defaultTextFont());
        if (a.runDelegate) {
            const RunDelegate& r = *a.runDelegate;
            auto units = [](double v) {
                return int(std::lround(boundedNumber(v, 0, kLargestLength) * PANGO_SCALE));
            };
            PangoRectangle rect{0, -units(r.ascent), units(r.width), units(r.ascent) + units(r.descent)};
            insertDirectly(list, pango_attr_shape_new(&rect, &rect), from, to);
        }
    }
}

PangoAttrList* attributesOf(const AttributedString& piece) {
    PangoAttrList* list = pango_attr_list_new();
    addAttributes(list, piece);
    return list;
}

// A text's own forced line breaks (LineBreaks.h) before `end`: how many, and the most bytes
// between two (or an end). A long text of short lines is wrapped by Pango about as fast as its
// line ends are found.
struct Separators {
    std::size_t count = 0;
    std::size_t longestStretch = 0;
};

Separators separatorsIn(std::string_view text, std::size_t end = std::string_view::npos) {
    text = text.substr(0, end);
    Separators found;
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = linebreaks::forcedBreakBytes(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        ++found.count;
        found.longestStretch = std::max(found.longestStretch, at - from);
        at += length;
        from = at;
    }
    found.longestStretch = std::max(found.longestStretch, text.size() - from);
    return found;
}

// A stretch of bytes that takes no room in a line.
struct Roomless {
    std::size_t from, to;
};

// A layout of the piece with its attributes, not wrapped yet.
PangoLayout* newLayout(const AttributedString& piece, const std::vector<Roomless>& roomless = {}) {
    PangoLayout* layout = pango_layout_new(context());
    // The font at the piece's start sets the height of an empty line.
    const TextAttributes& first = piece.attributesAt(0);
    PangoFontDescription* d = describe(first.font ? *first.font : defaultTextFont());
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, piece.string().data(), int(piece.string().size()));
    PangoAttrList* attrs = attributesOf(piece);
    for (const Roomless& stretch : roomless) takeNoRoom(attrs, stretch.from, stretch.to);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    return layout;
}

int units(double points) { return int(std::lround(points * PANGO_SCALE)); }

void setWrapping(PangoLayout* layout, double width, int mode, double indent, bool justify) {
    pango_layout_set_width(layout, units(width));
    pango_layout_set_wrap(layout, PangoWrapMode(mode));
    pango_layout_set_indent(layout, units(indent));
    pango_layout_set_justify(layout, justify);
}

struct LaidOutAhead {
    PangoLayout* layout;
    AttributedString piece;
    std::vector<Segment> segments;
};

// A long paragraph laid out with a line separator where each of its lines ends (found from one
// shaping without a width), so that Pango shapes each line once; nothing when it is left to
// Pango, also when Pango would not end the lines there after all (kerning across a line's end
// can make a line a hair wider than its characters' widths said). The caller holds the lock.
std::optional<LaidOutAhead> layOutAhead(const AttributedString& piece, const Segment& whole, double width, int mode,
                                        double indent) {
    PangoLayout* unwrapped = newLayout(piece);
    // Pango's indent: a positive one moves the first line in, a negative one the others.
    const LineRoom room{units(width - std::fmax(indent, 0.0)), units(width - std::fmax(-indent, 0.0))};
    // An em holds a hyphen in any font (the CJK faces' is as wide as a Chinese character).
    auto hyphenRoom = [&](std::size_t byte) {
        const TextAttributes& a = piece.attributesAt(piece.unitIndex(byte));
        return units((a.font ? *a.font : defaultTextFont()).pointSize());
    };
    // No layout keeps more lines than this: the rest of the paragraph stands after them as one
    // more line, its first character, which no layout reaches.
    const auto found = lineEndsAhead(unwrapped, room, mode == PANGO_WRAP_CHAR, hyphenRoom,
                                     std::size_t(limits::kMaxLaidOutLines));
    g_object_unref(unwrapped);
    if (!found) return std::nullopt;
    const std::vector<LineEnd>& ends = found->ends;

    LaidOutAhead out{nullptr, {}, {}};
    // The separators take no room, neither across nor in height (their font's would count); nor
    // does a white space ending a line, as Pango has it at the lines it ends.
    std::vector<Roomless> roomless;
    std::size_t from = 0;  // units
    auto take = [&](std::size_t to) {
        if (to == from) return;
        out.segments.push_back({out.piece.length(), to - from, whole.sourceUnit + from, false, false});
        out.piece.append(piece.substring({from, to - from}));
        from = to;
    };
    for (const LineEnd& end : ends) {
        const std::size_t unit = piece.unitIndex(end.byte);
        take(unit);
        const std::string& taken = out.piece.string();
        if (end.whiteSpace && !taken.empty())
            roomless.push_back({std::size_t(g_utf8_prev_char(taken.data() + taken.size()) - taken.data()), taken.size()});
        // A hyphen is drawn in the font of the character before; a picture it must not be.
        TextAttributes attributes = piece.attributesAt(unit > 0 ? unit - 1 : 0);
        attributes.runDelegate = nullptr;
        out.segments.push_back({out.piece.length(), end.hyphen ? 2u : 1u, whole.sourceUnit + unit, true, true});
        out.piece.append(textAtLineEnd(end), attributes);
        roomless.push_back({out.piece.string().size() - kLineSeparator.size(), out.piece.string().size()});
    }
    const std::string& text = piece.string();
    const std::size_t stop =
        found->stop < text.size() ? std::size_t(g_utf8_next_char(text.data() + found->stop) - text.data()) : text.size();
    take(piece.unitIndex(stop));
    out.layout = newLayout(out.piece, roomless);
    setWrapping(out.layout, width, mode, indent, false);
    const std::size_t ownBreaks = separatorsIn(text, stop).count;
    if (pango_layout_get_line_count(out.layout) != int(ends.size() + ownBreaks + 1)) {
        g_object_unref(out.layout);
        return std::nullopt;
    }
    return out;
}

struct Key {
    AttributedString piece;
    std::vector<Segment> segments;
    double width;
    LineBreakMode wrap;
    bool justify;
    double indent;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h = k.piece.hash();
        h ^= std::hash<double>()(k.width) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::size_t(k.wrap) * 31 + std::size_t(k.justify) + std::hash<double>()(k.indent);
        for (const Segment& s : k.segments) h ^= s.sourceUnit + 0x9e3779b9 + (h << 6) + (h >> 2);
        return h;
    }
};

// Pieces longer than this are shaped every time rather than kept.
constexpr std::size_t kLargestCachedPiece = 64 * 1024;
constexpr std::size_t kCacheCapacity = 1024;
// Bounded by the pieces' length too (Pango keeps some fifty bytes a byte of text), so that other
// users' long paragraphs cannot fill memory through the count; and by their runs, each of which
// is kept twice as attributes and again in Pango's list (some 800 bytes, what Pango keeps for 16
// bytes of text): text styled character by character holds many times what its length says.
constexpr std::size_t kCacheTextBytes = std::size_t(512) << 10;
constexpr std::size_t kTextBytesPerRun = 16;

std::size_t weightOf(const AttributedString& piece) { return piece.string().size() + piece.runs().size() * kTextBytesPerRun; }

struct Cache {
    std::mutex mutex;
    // The map's keys, most recent first: a key (another user's styled paragraph) is kept once.
    std::list<const Key*> order;
    std::unordered_map<Key, std::pair<std::list<const Key*>::iterator, std::shared_ptr<const ShapedText>>, KeyHash> map;
    ShapedText::CacheStats stats;
    std::size_t bytes = 0;  // the pieces' weights (weightOf)
};

Cache& cache() {
    static Cache* c = new Cache();  // outlives statics that may still lay text out at exit
    return *c;
}

}  // namespace

std::shared_ptr<const ShapedText> ShapedText::make(AttributedString piece, std::vector<Segment> segments, double width,
                                                   LineBreakMode wrap, bool justify, double indent) {
    if (!(width > 0) || !std::isfinite(width)) width = 0;
    width = std::fmin(width, kLargestLength);
    // The first line starts at most the width in; an indent out (a hanging one, to Pango) would
    // leave the other lines less than no room.
    indent = boundedNumber(indent, 0, width);
    if (width == 0) {
        // Without a width nothing wraps: one key for every way of asking, so that a line cut
        // short finds the shaping of its own paragraph.
        wrap = LineBreakMode::WordWrap;
        justify = false;
        indent = 0;
    }
    // A piece with an attribute that is no number (a NaN kern, say) is no key: it equals no key,
    // not even its own, so it could never be found again, nor be let go.
    bool cacheable = piece.string().size() <= kLargestCachedPiece && piece == piece;
    Key key{cacheable ? std::move(piece) : AttributedString(), std::move(segments), width, wrap, justify, indent};
    Cache& c = cache();
    if (cacheable) {
        std::lock_guard<std::mutex> guard(c.mutex);
        auto found = c.map.find(key);
        if (found != c.map.end()) {
            c.order.splice(c.order.begin(), c.order, found->second.first);
            ++c.stats.hits;
            return found->second.second;
        }
    } else {
        key.piece = std::move(piece);
    }

    std::shared_ptr<ShapedText> out(new ShapedText());
    out->piece_ = key.piece;
    out->segments_ = key.segments;
    {
        std::lock_guard<std::recursive_mutex> guard(lock());
        PangoLayout* layout = nullptr;
        if (width > 0) {
            const int mode = wrapModeFor(wrap == LineBreakMode::CharWrap, std::string_view(out->piece_.string()));
            // A whole paragraph, not justified (a line Pango ends for it is justified, a line ended
            // by a separator is not).
            const bool whole = out->segments_.size() == 1 && !out->segments_[0].token &&
                               out->segments_[0].pieceUnit == 0 && out->segments_[0].length == out->piece_.length();
            const Separators separators = whole && !justify && out->piece_.string().size() >= kLineEndsAheadFrom
                                              ? separatorsIn(out->piece_.string())
                                              : Separators{};
            if (separators.longestStretch >= kLineEndsAheadFrom) {
                if (auto ahead = layOutAhead(out->piece_, out->segments_[0], width, mode, indent)) {
                    layout = ahead->layout;
                    out->piece_ = std::move(ahead->piece);
                    out->segments_ = std::move(ahead->segments);
                }
            }
            if (!layout) {
                layout = newLayout(out->piece_);
                setWrapping(layout, width, mode, indent, justify);
            }
        } else {
            layout = newLayout(out->piece_);
        }
        out->layout_ = layout;
        // Shapes now, under the lock; the lines are kept for reading by index, a list walk each in Pango.
        for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next)
            out->lines_.push_back(static_cast<PangoLayoutLine*>(l->data));
    }
    std::lock_guard<std::mutex> guard(c.mutex);
    ++c.stats.built;
    if (!cacheable) return out;
    auto found = c.map.find(key);
    if (found != c.map.end()) return found->second.second;
    c.bytes += weightOf(key.piece);
    const auto added = c.map.emplace(std::move(key), std::make_pair(c.order.end(), out)).first;
    c.order.push_front(&added->first);
    added->second.first = c.order.begin();
    while (c.map.size() > kCacheCapacity || (c.bytes > kCacheTextBytes && c.map.size() > 1)) {
        const auto oldest = c.map.find(*c.order.back());
        c.bytes -= weightOf(oldest->first.piece);
        c.order.pop_back();
        c.map.erase(oldest);
    }
    return out;
}

ShapedText::CacheStats ShapedText::cacheStats() {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    return c.stats;
}

void ShapedText::clearCache() {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.map.clear();
    c.order.clear();
    c.bytes = 0;
    c.stats = {};
}

ShapedText::~ShapedText() {
    if (layout_) {
        std::lock_guard<std::recursive_mutex> guard(lock());
        g_object_unref(layout_);
    }
}

int ShapedText::lineCount() const { return int(lines_.size()); }

PangoLayoutLine* ShapedText::line(int index) const {
    return index >= 0 && std::size_t(index) < lines_.size() ? lines_[std::size_t(index)] : nullptr;
}

std::size_t ShapedText::lineStart(int line) const {
    std::lock_guard<std::recursive_mutex> guard(lock());
    PangoLayoutLine* l = this->line(line);
    return sourceUnit(l ? std::size_t(l->start_index) : piece_.string().size());
}

std::size_t ShapedText::lineTextEnd(int line) const {
    PangoLayoutLine* l = this->line(line);
    if (!l) return piece_.string().size();
    const auto start = std::size_t(l->start_index), end = std::size_t(l->start_index + l->length);
    if (end == start) return end;
    const Segment& last = segmentAt(piece_.unitIndex(end) - 1);
    return last.lineEnd ? std::max(start, piece_.byteOffset(last.pieceUnit)) : end;
}

std::size_t ShapedText::sourceUnit(std::size_t pieceByte) const {
    return sourceUnitOfPieceUnit(piece_.unitIndex(pieceByte));
}

const Segment& ShapedText::segmentAt(std::size_t pieceUnit) const {
    // In piece order: the first whose end is past the unit.
    auto found = std::upper_bound(segments_.begin(), segments_.end(), pieceUnit,
                                  [](std::size_t unit, const Segment& s) { return unit < s.pieceUnit + s.length; });
    static const Segment none;
    if (segments_.empty()) return none;
    return found == segments_.end() ? segments_.back() : *found;
}

std::size_t ShapedText::sourceUnitOfPieceUnit(std::size_t unit) const {
    if (segments_.empty()) return unit;
    const Segment& s = segmentAt(unit);
    if (s.token) return s.sourceUnit;
    return s.sourceUnit + (unit > s.pieceUnit ? unit - s.pieceUnit : 0);
}

std::size_t ShapedText::pieceByte(std::size_t sourceUnit) const {
    // Source units grow along the piece (a token's length counts in the piece only): the first
    // stretch of text that ends at or past the unit.
    auto found = std::lower_bound(segments_.begin(), segments_.end(), sourceUnit, [](const Segment& s, std::size_t unit) {
        return (s.token ? s.sourceUnit : s.sourceUnit + s.length) < unit;
    });
    for (; found != segments_.end() && sourceUnit >= found->sourceUnit; ++found) {
        if (!found->token) return piece_.byteOffset(found->pieceUnit + (sourceUnit - found->sourceUnit));
    }
    return piece_.string().size();
}

}  // namespace qvs::text
