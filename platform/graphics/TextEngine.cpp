#include "platform/graphics/TextEngine.h"

#include <vector>

#include <pango/pangocairo.h>

#include "platform/graphics/Font.h"

namespace qvs::text {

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

UnbrokenStretches unbrokenStretches(std::string_view text) {
    // Code points without a place to break a line; a line holds a few dozen.
    constexpr long kLongestWord = 256;
    UnbrokenStretches found{false, text.size()};
    if (text.size() <= std::size_t(kLongestWord) || !g_utf8_validate(text.data(), gssize(text.size()), nullptr))
        return found;  // no more code points than bytes, or Pango shows it mended
    std::lock_guard<std::recursive_mutex> guard(lock());
    const long chars = g_utf8_strlen(text.data(), gssize(text.size()));
    std::vector<PangoLogAttr> attrs(std::size_t(chars) + 1);
    pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
                        int(attrs.size()));
    long since = 0;
    const char* at = text.data();
    for (long i = 0; i < chars; ++i, at = g_utf8_next_char(at)) {
        since = attrs[std::size_t(i)].is_line_break ? 1 : since + 1;
        if (since > kLongestWord) found.longerThanAWord = true;
        if (since > kLongestUnbroken) {
            found.cut = std::size_t(at - text.data());
            break;
        }
    }
    return found;
}

int wrapModeFor(bool charWrap, const UnbrokenStretches& stretches) {
    return charWrap || stretches.longerThanAWord ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
}

}  // namespace qvs::text
