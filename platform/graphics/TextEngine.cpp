#include "platform/graphics/TextEngine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <pango/pangocairo.h>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Font.h"

namespace qvs::text {

bool pastLaidOutBounds(std::size_t kept, double bottom) {
    return kept >= std::size_t(limits::kMaxLaidOutLines) || (kept > 0 && !(bottom <= limits::kMaxLaidOutTextHeight));
}

bool glyphsFit(cairo_t* cr, double pointSize) {
    if (!cr) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The transform's largest singular value: how far it stretches any direction.
    const double sum = m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy;
    const double det = m.xx * m.yy - m.yx * m.xy;
    const double stretch = std::sqrt((sum + std::sqrt(std::fmax(0, sum * sum - 4 * det * det))) / 2);
    return pointSize * stretch <= kLargestGlyphPixels;
}

std::recursive_mutex& lock() {
    static std::recursive_mutex m;
    return m;
}

PangoContext* context() {
    static PangoContext* ctx = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* c = pango_font_map_create_context(map);
        g_object_unref(map);  // the context keeps it
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        // One point is one unit of user space.
        pango_cairo_context_set_resolution(c, 72);
        pango_context_set_language(c, pango_language_from_string("zh-cn"));
        return c;
    }();
    return ctx;
}

PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.family().c_str());
    pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(d, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

namespace {

// Code points without a place to break a line; a line holds a few dozen.
constexpr long kLongestWord = 256;

// Whether a line may break before a character whatever stands around it (Unicode's line
// breaking, UAX 14), from the classes of the two before it: between two ideographs or emoji
// (Chinese, a row of emoji, family emoji after their last member), and after a space between
// letters, digits, ideographs or emoji (words). No rule keeps such neighbours together; a joiner
// or a combining mark between them is of another class, and is left to Pango.
bool breaksSurelyBefore(GUnicodeBreakType twoBack, GUnicodeBreakType oneBack, GUnicodeBreakType type) {
    auto pictorial = [](GUnicodeBreakType t) {
        return t == G_UNICODE_BREAK_IDEOGRAPHIC || t == G_UNICODE_BREAK_EMOJI_BASE;
    };
    auto wordy = [&](GUnicodeBreakType t) {
        return pictorial(t) || t == G_UNICODE_BREAK_ALPHABETIC || t == G_UNICODE_BREAK_NUMERIC;
    };
    if (pictorial(oneBack) && pictorial(type)) return true;
    return oneBack == G_UNICODE_BREAK_SPACE && wordy(twoBack) && wordy(type);
}

// Whether the text surely has a place to break a line within every kLongestCluster code points
// (so no stretch longer than a word, nor a character longer than a cluster, which never holds
// such a place), read from each character's line-breaking class alone: far cheaper than Pango's
// whole analysis, which is then asked only of the texts this cannot vouch for.
bool breaksOftenEnough(std::string_view text) {
    long since = 0;
    GUnicodeBreakType twoBack = G_UNICODE_BREAK_UNKNOWN, oneBack = G_UNICODE_BREAK_UNKNOWN;
    for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
        const GUnicodeBreakType type = g_unichar_break_type(g_utf8_get_char(at));
        if (breaksSurelyBefore(twoBack, oneBack, type)) since = 0;
        if (++since > kLongestCluster) return false;
        twoBack = oneBack;
        oneBack = type;
    }
    return true;
}

// No more code points than bytes, or Pango shows it mended, or breaks often enough: no stretch
// to look for.
bool hasNoStretches(std::string_view text) {
    return text.size() <= std::size_t(kLongestCluster) || !g_utf8_validate(text.data(), gssize(text.size()), nullptr) ||
           breaksOftenEnough(text);
}

// The stretches of the text's first `chars` code points (all of them when negative); the caller
// holds the lock and has checked that the text is valid UTF-8.
UnbrokenStretches unbrokenStretchesUpTo(std::string_view text, long chars) {
    UnbrokenStretches found{false, text.size()};
    const long all = g_utf8_strlen(text.data(), gssize(text.size()));
    if (chars < 0 || chars > all) chars = all;
    std::vector<PangoLogAttr> attrs(std::size_t(all) + 1);
    pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
                        int(attrs.size()));
    long since = 0, inCluster = 0;
    const char* at = text.data();
    for (long i = 0; i < chars; ++i, at = g_utf8_next_char(at)) {
        since = attrs[std::size_t(i)].is_line_break ? 1 : since + 1;
        inCluster = attrs[std::size_t(i)].is_cursor_position ? 1 : inCluster + 1;
        if (since > kLongestWord) found.longerThanAWord = true;
        if (since > kLongestUnbroken || inCluster > kLongestCluster) {
            found.cut = std::size_t(at - text.data());
            break;
        }
    }
    return found;
}

// Whether a line may break at a character depends on the few characters around it, so a start
// of the text breaks as the whole text does but near its end. The stretches among the first
// `chars` code points are read from a start a little longer, without the many thousands after
// it (another user's run of tags without a break); the cut stays at the text's size when it is
// not among them. Nothing when that start is the whole text. The caller holds the lock.
std::optional<UnbrokenStretches> stretchesOfStart(std::string_view text, long chars) {
    constexpr long kContext = 128;
    const char* end = text.data();
    const char* const last = text.data() + text.size();
    // Letters (the line-breaking class of Latin letters, "<", ">" and the like) never part from
    // one another: a start of letters alone is one stretch, seen without asking Pango.
    const char* cut = nullptr;
    long letters = 0;
    for (; letters < chars && end < last; ++letters, end = g_utf8_next_char(end)) {
        if (g_unichar_break_type(g_utf8_get_char(end)) != G_UNICODE_BREAK_ALPHABETIC) break;
        if (letters == kLongestUnbroken) cut = end;
    }
    if (letters == chars) return UnbrokenStretches{chars > kLongestWord, cut ? std::size_t(cut - text.data()) : text.size()};
    end = text.data();
    for (long i = 0; i < chars + kContext && end < last; ++i) end = g_utf8_next_char(end);
    if (end >= last) return std::nullopt;
    const std::string_view start = text.substr(0, std::size_t(end - text.data()));
    UnbrokenStretches found = unbrokenStretchesUpTo(start, chars);
    if (found.cut == start.size()) found.cut = text.size();
    return found;
}

}  // namespace

UnbrokenStretches unbrokenStretches(std::string_view text) {
    if (hasNoStretches(text)) return {false, text.size()};
    std::lock_guard<std::recursive_mutex> guard(lock());
    const auto start = stretchesOfStart(text, kLongestUnbroken + 1);
    if (start && start->cut < text.size()) return *start;
    return unbrokenStretchesUpTo(text, -1);
}

int wrapModeFor(bool charWrap, std::string_view text) {
    if (charWrap || hasNoStretches(text)) return wrapModeFor(charWrap, UnbrokenStretches{false, text.size()});
    std::lock_guard<std::recursive_mutex> guard(lock());
    // Only whether there is a stretch longer than a word counts, and it is most often early.
    const auto start = stretchesOfStart(text, kLongestWord + 1);
    if (start && start->longerThanAWord) return wrapModeFor(false, *start);
    return wrapModeFor(false, unbrokenStretchesUpTo(text, -1));
}

namespace {

// The control character starting at text[i] and its length in bytes; 0 for any other.
std::size_t hiddenControlAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    if (c == 0x7f) return 1;
    // C1: U+0080 to U+009F, 0xC2 0x80 to 0xC2 0x9F.
    if (c == 0xc2 && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80 && next <= 0x9f) return 2;
    }
    return 0;
}

}  // namespace

void hideControls(PangoAttrList* list, std::string_view text, std::size_t from, std::size_t to, const Font& font) {
    to = std::min(to, text.size());
    PangoRectangle line{0, 0, 0, 0};
    bool measured = false;
    std::size_t i = from;
    while (i < to) {
        std::size_t length = hiddenControlAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < to && length > 0) {
            i += length;
            length = i < to ? hiddenControlAt(text, i) : 0;
        }
        if (!measured) {
            std::lock_guard<std::recursive_mutex> guard(lock());
            PangoFontDescription* d = describe(font);
            PangoFontMetrics* metrics = pango_context_get_metrics(context(), d, nullptr);
            line.y = -pango_font_metrics_get_ascent(metrics);
            line.height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
            pango_font_metrics_unref(metrics);
            pango_font_description_free(d);
            measured = true;
        }
        PangoAttribute* shape = pango_attr_shape_new(&line, &line);
        shape->start_index = guint(start);
        shape->end_index = guint(std::min(i, to));
        pango_attr_list_insert(list, shape);
    }
}

int wrapModeFor(bool charWrap, const UnbrokenStretches& stretches) {
    return charWrap || stretches.longerThanAWord ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
}

}  // namespace qvs::text
