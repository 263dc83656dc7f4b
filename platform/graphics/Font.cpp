#include "platform/graphics/Font.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <compare>
#include <map>
#include <mutex>
#include <string>

#include <pango/pangocairo.h>

#include "platform/graphics/TextEngine.h"

namespace qvs {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The machine's font families by their lower-case names, each to its name as listed.
const std::map<std::string, std::string>& families() {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> out;
        std::lock_guard<std::recursive_mutex> guard(text::lock());
        PangoFontFamily** list = nullptr;
        int n = 0;
        pango_font_map_list_families(pango_context_get_font_map(text::context()), &list, &n);
        for (int i = 0; i < n; ++i) {
            const char* name = pango_font_family_get_name(list[i]);
            out.emplace(lower(name), name);
        }
        g_free(list);
        return out;
    }();
    return names;
}

struct Metrics {
    double ascent = 0, descent = 0;
};

// A font's metrics by what they depend on. Pango works them out afresh on every call, laying
// out a sample text (a web page asked for them for every word it drew), and a font not loaded
// yet costs it a search of the machine's fonts as well, which a page of a few hundred sizes
// would pay for every word.
struct MetricsKey {
    const std::string* family;  // lives as long as the program (Font's constructor)
    double size;
    bool bold, italic;
    auto operator<=>(const MetricsKey&) const = default;
};
// Fonts whose metrics are kept: far more than the screens and a page use at once; past them the
// cache starts again, as markup may ask for any size.
constexpr std::size_t kMetricsKept = 512;

Metrics metricsOf(const Font& font) {
    std::lock_guard<std::recursive_mutex> guard(text::lock());
    static std::map<MetricsKey, Metrics> kept;
    const MetricsKey key{&font.family(), font.pointSize(), font.isBold(), font.isItalic()};
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    PangoFontDescription* d = text::describe(font);
    PangoFontMetrics* m = pango_context_get_metrics(text::context(), d, nullptr);
    Metrics out{double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE,
                double(pango_font_metrics_get_descent(m)) / PANGO_SCALE};
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    if (kept.size() >= kMetricsKept) kept.clear();
    kept.emplace(key, out);
    return out;
}

}  // namespace

const std::string& Font::systemFamily() {
    static const std::string family = "Noto Sans CJK SC";
    return family;
}

namespace {

const std::string* installedFamily(std::string_view family) {
    auto found = families().find(lower(family));
    return found == families().end() ? nullptr : &found->second;
}

}  // namespace

bool Font::hasFamily(std::string_view family) {
    return installedFamily(family) != nullptr;
}

Font Font::systemFont(double size) { return Font(systemFamily(), size, false, false); }
Font Font::boldSystemFont(double size) { return Font(systemFamily(), size, true, false); }
Font Font::italicSystemFont(double size) { return Font(systemFamily(), size, false, true); }

namespace {

// A face name as a family with the bold and italic its style part asks for.
struct Face {
    std::string family;
    bool bold = false;
    bool italic = false;
};

Face faceOf(std::string_view name) {
    if (Font::hasFamily(name)) return {std::string(name)};
    Face face{std::string(name)};
    auto dash = name.rfind('-');
    if (dash != std::string_view::npos) {
        std::string style = lower(name.substr(dash + 1));
        face.family = std::string(name.substr(0, dash));
        face.bold = style.find("bold") != std::string::npos || style.find("medium") != std::string::npos ||
                    style.find("heavy") != std::string::npos || style.find("black") != std::string::npos ||
                    style.find("semibold") != std::string::npos;
        face.italic = style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
    }
    return face;
}

}  // namespace

Font Font::named(std::string_view name, double size) {
    Face face = faceOf(name);
    const std::string* family = installedFamily(face.family);
    return Font(family ? *family : systemFamily(), size, face.bold, face.italic);
}

std::optional<Font> Font::installed(std::string_view name, double size) {
    Face face = faceOf(name);
    const std::string* family = installedFamily(face.family);
    if (!family) return std::nullopt;
    return Font(*family, size, face.bold, face.italic);
}

double Font::ascender() const { return metricsOf(*this).ascent; }
double Font::descender() const { return -metricsOf(*this).descent; }
double Font::lineHeight() const {
    Metrics m = metricsOf(*this);
    return m.ascent + m.descent;
}

std::string Font::description() const {
    char size[32];
    std::snprintf(size, sizeof size, "%g", size_);
    std::string out = *family_;
    if (bold_) out += " Bold";
    if (italic_) out += " Italic";
    out += " ";
    out += size;
    return out;
}

}  // namespace qvs
