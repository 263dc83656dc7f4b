// With CountedElement.cpp and ListItemElement.cpp, the only files that see litehtml's headers (they are heavy and
// define short macros).
#include "platform/ui/web/WebPage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/DistinctFonts.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/OutsideFonts.h"
#include "platform/foundation/InputLimits.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/web/CountedElement.h"
#include "platform/ui/web/PageBudget.h"
#include "platform/ui/web/UrlResolution.h"
#include "platform/ui/web/WebPageMarkup.h"

namespace qvs {
namespace {

// The browser's own style sheet: what each element looks like before the page's CSS.
constexpr char kMasterCss[] = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, article, section, aside, main, figure,
figcaption, details, summary { display: block; }
html { background-color: #ffffff; color: #000000; }
head, style, title, script, link, meta, template { display: none; }
body { margin: 8px; line-height: normal; }
p, blockquote, ul, ol, dl, pre, figure { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4 { margin: 1.12em 0; font-weight: bold; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
small, sub, sup { font-size: .83em; }
big { font-size: 1.17em; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
hr { border: 1px inset; margin: .5em auto; height: 0; }
ul, ol, menu, dir { padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
ul ul, ol ul { list-style-type: circle; }
dd { margin-left: 40px; }
a:link { color: #0000ee; text-decoration: underline; }
a[href] { color: #0000ee; text-decoration: underline; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
br { display: block; }
input, select, textarea, button { display: inline-block; }
)css";

// The engine's channels run from 0 to 255 and the canvas takes 0 to 1; dividing by 255.0 keeps the
// fraction, so 51 gives 0.2 where whole division would give 0.
Color colorOf(const litehtml::web_color& c) {
    return Color::rgba(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

Rect rectOf(const litehtml::position& p) { return {double(p.x), double(p.y), double(p.width), double(p.height)}; }

// What a font handle of the engine stands for: the font to measure and draw with, and the
// decoration bits that draw_text turns into lines.
struct PageFont {
    Font font;
    unsigned decoration = 0;
};

// The size of a page's text where its style sheets give none, in points, as browsers have it.
constexpr int kDefaultFontSize = 16;

}  // namespace

// The container litehtml calls back while it parses, lays out and draws, and the state those calls
// share with WebPage. The document holds a plain pointer to it and the budgets a reference to its
// abandoned flag, so it lives behind a unique_ptr at one address and has to outlive the document.
struct WebPage::Impl final : litehtml::document_container {
    explicit Impl(const Budgets& budgets)
        : styleBudget(budgets.styleSteps, abandoned),
          layoutBudget(budgets.layoutSteps, abandoned),
          elementBudget(limits::kMaxPageElements, abandoned) {}

    std::string url;
    std::string baseUrl;
    std::string title;
    ImageRequest requestImage;
    // Atomic because another thread may set it while the engine runs; each spend() on the budgets
    // reads it.
    std::atomic<bool> abandoned{false};
    PageBudget styleBudget;
    PageBudget layoutBudget;
    PageBudget elementBudget;
    std::size_t words = 0;  // of the page's text, made into elements (limits::kMaxPageWords)
    // Both flags are set by guarded() when it drops the document. An abandoned page sets neither,
    // since its stop is no fault of the page.
    bool overBudget = false;
    bool engineFailed = false;
    litehtml::context context;
    litehtml::document::ptr document;
    // Handle n is entry n - 1. Entries are only added, so a handle once given out keeps its
    // meaning.
    std::vector<PageFont> fonts;
    // The resolved addresses already passed to load_image, so that a new layout does not request
    // an image again.
    std::set<std::string> asked;
    // Keyed by the resolved address, the same string requestImage receives; setImage() has to be
    // given that string for the image to be found.
    std::map<std::string, ImagePtr> images;
    double viewportWidth = 320, viewportHeight = 568;
    Canvas* canvas = nullptr;  // while drawing
    int clips = 0;             // clips pushed during this draw
    std::vector<DrawnText> drawnText;
    // A multimap, since one address may be drawn at several places in the same draw.
    std::multimap<std::string, Rect> drawnImages;

    std::string absolute(const char* src, const char* base) const {
        std::string from = base && *base ? resolveUrl(baseUrl, base) : baseUrl;
        return resolveUrl(from, src ? src : "");
    }

    // The distinct fonts the page's text is laid out in (limits::kMaxPageFonts), each one that all
    // outside text may bring to the text engine (OutsideFonts); past them a font asked for is the
    // nearest in size of those, of its traits where one is, and with none the page's default.
    DistinctFonts distinctFonts{limits::kMaxPageFonts};
    Font boundedFont(const Font& asked) {
        // The order matters: a font that OutsideFonts refuses does not use up one of the page's
        // own places.
        if (OutsideFonts::take(asked) && distinctFonts.take(asked)) return asked;
        if (distinctFonts.taken().empty())
            return Font::systemFont(kDefaultFontSize).withTraits(asked.isBold(), asked.isItalic());
        auto distance = [&](const Font& f) {
            const bool sameTraits = f.isBold() == asked.isBold() && f.isItalic() == asked.isItalic();
            // The penalty outweighs realistic size differences. For a bold 16 asked for, a bold 40
            // is at distance 24 and a regular 16 at 1,000,000, so the bold one is taken.
            return std::abs(f.pointSize() - asked.pointSize()) + (sameTraits ? 0 : 1e6);
        };
        const auto& taken = distinctFonts.taken();
        return *std::min_element(taken.begin(), taken.end(),
                                 [&](const Font& a, const Font& b) { return distance(a) < distance(b); });
    }

    // Gives null for 0 and for handles beyond the list, so callers check it. The pointer holds
    // only until create_font adds another entry, which may move the vector.
    const PageFont* fontOf(litehtml::uint_ptr handle) const {
        if (handle == 0 || handle > fonts.size()) return nullptr;
        return &fonts[handle - 1];
    }

    // Words drawn one after another on a line make one run (litehtml draws word by word, and
    // Chinese character by character); the spaces between words, which it skips, come back.
    void noteDrawn(const std::string& text, const Rect& rect, double fontSize) {
        if (!drawnText.empty()) {
            DrawnText& last = drawnText.back();
            double gap = rect.x() - last.rect.maxX();
            // The same line means equal top and height. At size 16 the gap must be above -1 and
            // below 9.6: a little overlap from rounding is let through, while a wider gap, as
            // between two columns, starts a new run.
            if (last.rect.y() == rect.y() && last.rect.height() == rect.height() && gap > -1 && gap < fontSize * 0.6) {
                // A gap of 1 or less is taken for rounding between touching words. A word ending
                // at 40 and the next starting at 44 get a space; Chinese characters side by side
                // get none.
                if (gap > 1) last.text += ' ';
                last.text += text;
                last.rect.size.width = rect.maxX() - last.rect.x();
                return;
            }
        }
        // Bounds the memory a page can take here. Past the limit new runs are left out, though
        // words may still join the last one.
        if (drawnText.size() < 20000) drawnText.push_back({text, rect});
    }

    // Made at the first text and reused for the later ones. It stays null if ICU fails to make it,
    // and split_text then does without.
    std::unique_ptr<icu::BreakIterator> lineBreaks;

    // ---- litehtml::document_container ----
    // Words are what lies between line-break opportunities by Unicode's rules, so that Chinese
    // wraps between any two characters (but not before a closing comma) while Latin words stay
    // whole; litehtml's own split breaks at spaces only. The engine makes an element of each
    // word and space: the page's text past limits::kMaxPageWords of them is left out.
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& onWord,
                    const std::function<void(const litehtml::tchar_t*)>& onSpace) override {
        if (!text || !*text || words >= limits::kMaxPageWords) return;
        // Wraps a callback so that it counts each element and goes quiet at the limit, even in the
        // middle of a segment. It holds the callback by reference, which is enough because onWord
        // and onSpace outlive this call.
        auto counted = [this](const std::function<void(const litehtml::tchar_t*)>& make) {
            return [this, &make](const litehtml::tchar_t* word) {
                if (words >= limits::kMaxPageWords) return;
                ++words;
                make(word);
            };
        };
        auto makeWord = counted(onWord);
        auto makeSpace = counted(onSpace);
        // ICU reports breaks as positions in UTF-16 units, so the text is cut in that form and
        // each piece is turned back into UTF-8 for the engine.
        icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
        if (!lineBreaks) {
            UErrorCode status = U_ZERO_ERROR;
            lineBreaks.reset(icu::BreakIterator::createLineInstance(icu::Locale("zh", "CN"), status));
            if (U_FAILURE(status)) lineBreaks.reset();
        }
        auto isSpace = [](char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
        auto emit = [&](int32_t from, int32_t to) {
            // A segment is its word and the spaces after it, each space on its own.
            int32_t wordEnd = to;
            while (wordEnd > from && isSpace(units[wordEnd - 1])) --wordEnd;
            int32_t wordStart = from;
            // Spaces at the front are passed on one by one too. A segment of spaces alone has
            // wordEnd equal to from, skips this loop and the word, and is handled by the last
            // loop.
            while (wordStart < wordEnd && isSpace(units[wordStart])) {
                std::string space;
                units.tempSubString(wordStart, 1).toUTF8String(space);
                makeSpace(space.c_str());
                ++wordStart;
            }
            if (wordEnd > wordStart) {
                std::string word;
                units.tempSubString(wordStart, wordEnd - wordStart).toUTF8String(word);
                makeWord(word.c_str());
            }
            for (int32_t i = wordEnd; i < to; ++i) {
                std::string space;
                units.tempSubString(i, 1).toUTF8String(space);
                makeSpace(space.c_str());
            }
        };
        // Without a break iterator the whole text is one segment: spaces at its ends are split
        // off, those inside stay in the single word.
        if (!lineBreaks) return emit(0, units.length());
        // The iterator reads from units without owning it, so units must last through the loop;
        // the next call sets its own text before iterating.
        lineBreaks->setText(units);
        int32_t start = lineBreaks->first();
        for (int32_t end = lineBreaks->next(); end != icu::BreakIterator::DONE && words < limits::kMaxPageWords;
             start = end, end = lineBreaks->next())
            emit(start, end);
    }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        // The first family of the list the machine has; else the app's font, as the phone falls
        // back to its system font for faces it lacks.
        Font font = Font::systemFont(size > 0 ? size : kDefaultFontSize);
        std::string list = faceName ? faceName : "";
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            std::string name = list.substr(start, end - start);
            // Drops the spaces and quotes around a family name, so ' "Arial"' gives 'Arial'. A
            // name of nothing else becomes empty here, and the next erase then starts at npos + 1,
            // which is 0, and does no harm.
            name.erase(0, name.find_first_not_of(" \t\"'"));
            name.erase(name.find_last_not_of(" \t\"'") + 1);
            if (auto found = Font::installed(name, font.pointSize())) {
                font = *found;
                break;
            }
            start = end + 1;
        }
        // Weights from 600 up are drawn bold, the rest regular. This comes before the metrics are
        // filled, because boundedFont may return another font and the engine must measure the one
        // that is drawn.
        font = boundedFont(font.withTraits(weight >= 600, italic == litehtml::fontStyleItalic));
        if (fm) {
            fm->ascent = int(std::ceil(font.ascender()));
            fm->descent = int(std::ceil(-font.descender()));
            // Ascent and descent are rounded up separately and can exceed the rounded line height:
            // 12.2 and 3.1 become 13 and 4, so the height must be 17 even where the line height of
            // 15.3 gives 16.
            fm->height = std::max(int(std::ceil(font.lineHeight())), fm->ascent + fm->descent);
            fm->x_height = int(std::round(font.pointSize() * 0.5));
            // The engine leaves out spaces unless told otherwise; decorated text needs them drawn,
            // or its underline would break between words.
            fm->draw_spaces = decoration != litehtml::font_decoration_none;
        }
        // The handle is the size after adding, so the first is 1 and 0 stays free to mean no font.
        fonts.push_back({font, decoration});
        return fonts.size();
    }
    void delete_font(litehtml::uint_ptr) override {}  // kept until the page goes: handles stay valid

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override {
        const PageFont* f = fontOf(handle);
        if (!f || !text || !*text) return 0;
        // Rounded up so that the whole-number box holds the text: 10.2 gives 11. The unlimited
        // width keeps the word from being wrapped while it is measured.
        return int(std::ceil(TextLayout::get(text, f->font, kUnlimitedWidth)->size().width));
    }

    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override {
        const PageFont* f = fontOf(handle);
        if (!canvas || !f || !text || !*text) return;
        auto layout = TextLayout::get(text, f->font, kUnlimitedWidth);
        double ascent = std::ceil(f->font.ascender());
        double descent = std::ceil(-f->font.descender());
        // The baseline is found from the bottom of the box with the same rounded descent
        // create_font reported. With the bottom at 40, a descent of 4 and a first baseline of 13,
        // the baseline is 36 and the layout starts at y 23.
        double baseline = pos.bottom() - descent;
        double firstBaseline = layout->lines().empty() ? ascent : layout->lines().front().baseline;
        Point origin{double(pos.x), baseline - firstBaseline};
        Color c = colorOf(color);
        canvas->drawTextLayout(*layout, origin, c);
        if (f->decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough |
                             litehtml::font_decoration_overline)) {
            canvas->save();
            canvas->setStrokeColor(c);
            // Thickness follows the size but does not go below 1: size 32 gives 2, size 12 gives
            // 1.
            canvas->setLineWidth(std::max(1.0, f->font.pointSize() / 16));
            auto line = [&](double y) {
                canvas->beginPath();
                canvas->moveTo({double(pos.x), y});
                canvas->lineTo({double(pos.x) + layout->size().width, y});
                canvas->strokePath();
            };
            // The decorations are separate bits, so one text may carry several lines. Each is
            // placed from the baseline: below it, through the letters, or at the top of the
            // ascent.
            if (f->decoration & litehtml::font_decoration_underline) line(baseline + 1.5);
            if (f->decoration & litehtml::font_decoration_linethrough) line(baseline - ascent * 0.3);
            if (f->decoration & litehtml::font_decoration_overline) line(baseline - ascent);
            canvas->restore();
        }
        // Records the engine's box for the height rather than the layout's, since noteDrawn joins
        // words only when their tops and heights are equal.
        noteDrawn(text, {origin.x, double(pos.y), layout->size().width, double(pos.height)}, f->font.pointSize());
    }

    // One page pixel is one point here, so point sizes pass through unscaled.
    int pt_to_px(int pt) const override { return pt; }
    int get_default_font_size() const override { return kDefaultFontSize; }
    const litehtml::tchar_t* get_default_font_name() const override { return Font::systemFamily().c_str(); }

    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
        if (!canvas) return;
        Rect r = rectOf(marker.pos);
        canvas->save();
        canvas->setFillColor(colorOf(marker.color));
        canvas->setStrokeColor(colorOf(marker.color));
        canvas->setLineWidth(1);
        switch (marker.marker_type) {
        case litehtml::list_style_type_none: break;
        // A stroke of width 1 lies half on each side of its path; the inset of 0.5 keeps it within
        // the marker's box.
        case litehtml::list_style_type_circle: canvas->strokeEllipse(r.insetBy(0.5, 0.5)); break;
        case litehtml::list_style_type_square: canvas->fillRect(r); break;
        case litehtml::list_style_type_disc: canvas->fillEllipse(r); break;
        default: {
            // Numbered kinds are written in decimal, right-aligned before the item.
            const PageFont* f = fontOf(marker.font);
            // Leaves the switch and not the method, so that restore() below still matches save().
            if (!f) break;
            std::string number = std::to_string(marker.index) + ".";
            auto layout = TextLayout::get(number, f->font, kUnlimitedWidth);
            double baseline = layout->lines().empty() ? 0 : layout->lines().front().baseline;
            // The bottom of a line box centred on the marker. A marker from 24 to 30 with a line
            // height of 20 gives 30 + 7 = 37, and the number's baseline then sits one above it, at
            // 36.
            double bottom = r.maxY() + (f->font.lineHeight() - r.height()) / 2;
            canvas->drawTextLayout(*layout, {r.maxX() - layout->size().width, bottom - baseline - 1},
                                   colorOf(marker.color));
        }
        }
        canvas->restore();
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* base, bool) override {
        std::string address = absolute(src, base);
        // insert() reports false for an address already asked for. It is noted even when there is
        // no requestImage to call.
        if (address.empty() || !asked.insert(address).second) return;
        if (requestImage) requestImage(address);
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* base, litehtml::size& sz) override {
        auto found = images.find(absolute(src, base));
        // An image not yet here, or set as null, has size 0 by 0. Once setImage() has stored it,
        // layout() has to run again for the page to make room.
        if (found == images.end() || !found->second) {
            sz.width = sz.height = 0;
            return;
        }
        Size s = found->second->size();
        // Held to 10000 while still a double, so that a huge image cannot overflow the int.
        sz.width = int(std::lround(std::min(s.width, 10000.0)));
        sz.height = int(std::lround(std::min(s.height, 10000.0)));
    }

    // The engine paints img elements through this call as well as CSS backgrounds. The colour goes
    // first and the image over it, so the colour shows through where the image is transparent.
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
        if (!canvas) return;
        Rect clip = rectOf(bg.clip_box);
        // The top left radius is used for all four corners, and a negative one counts as 0.
        double radius = std::max(0, bg.border_radius.top_left_x);
        if (bg.color.alpha > 0) {
            canvas->setFillColor(colorOf(bg.color));
            if (radius > 0) canvas->fillRoundedRect(clip, radius);
            else canvas->fillRect(clip);
        }
        if (bg.image.empty()) return;
        std::string address = absolute(bg.image.c_str(), bg.baseurl.c_str());
        auto found = images.find(address);
        if (found == images.end() || !found->second) return;
        Rect place{double(bg.position_x), double(bg.position_y), double(bg.image_size.width),
                   double(bg.image_size.height)};
        if (place.width() <= 0 || place.height() <= 0) return;
        canvas->save();
        canvas->clipToRect(clip);
        canvas->drawImage(*found->second, place);
        canvas->restore();
        // Keeps the image's full place, including what the clip cut away.
        drawnImages.emplace(address, place);
    }

    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& pos,
                      bool) override {
        if (!canvas) return;
        Rect r = rectOf(pos);
        // Fills one side as a plain band, whatever its line style; sides without width, style or
        // visible colour are skipped.
        auto side = [&](const litehtml::border& border, Rect band) {
            if (border.width <= 0 || border.style == litehtml::border_style_none ||
                border.style == litehtml::border_style_hidden || border.color.alpha == 0)
                return;
            canvas->setFillColor(colorOf(border.color));
            canvas->fillRect(band);
        };
        canvas->save();
        // The bands run the full length of their sides and overlap at the corners, where left and
        // right, drawn last, cover top and bottom. For a box ending at y 50, a bottom border of 2
        // starts at 48.
        side(b.top, {r.x(), r.y(), r.width(), double(b.top.width)});
        side(b.bottom, {r.x(), r.maxY() - b.bottom.width, r.width(), double(b.bottom.width)});
        side(b.left, {r.x(), r.y(), double(b.left.width), r.height()});
        side(b.right, {r.maxX() - b.right.width, r.y(), double(b.right.width), r.height()});
        canvas->restore();
    }

    void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base) override {
        // Read against the page's own address and not the current baseUrl, so a second base
        // replaces the first instead of building on it.
        if (base && *base) baseUrl = resolveUrl(url, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase)
            for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
        else if (tt == litehtml::text_transform_lowercase)
            for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Style sheets of other addresses are not fetched: pages carry their CSS inline.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        if (!canvas) return;
        canvas->save();
        canvas->clipToRect(rectOf(pos));
        ++clips;
    }
    void del_clip() override {
        // Undoes only what set_clip saved. Without the count, an extra call would take back the
        // save() made by draw() itself.
        if (!canvas || clips == 0) return;
        canvas->restore();
        --clips;
    }

    void get_client_rect(litehtml::position& client) const override {
        // Fractions are cut off as in layout(), which passes the same whole number to render():
        // 320.5 gives 320 in both.
        client = litehtml::position(0, 0, int(viewportWidth), int(viewportHeight));
    }
    // The engine's own elements, counting their selector matching and their layout on the page's
    // budgets.
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>& document) override {
        return countedElement(tag, document, {styleBudget, layoutBudget, elementBudget});
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = int(viewportWidth);
        media.height = media.device_height = int(viewportHeight);
        media.color = 8;
        media.color_index = 0;
        media.monochrome = 0;
        // 192 dots per inch, two device pixels for each CSS pixel of 1/96 inch.
        media.resolution = 96 * 2;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "zh";
        culture = "CN";
    }
};

// litehtml throws on some broken markup (std::bad_weak_ptr from the middle of its layout): the
// page is then dropped whole and says so (engineFailed), as a browser fails a page it cannot
// lay out, rather than the exception taking the app down. The budgets stop the engine the same
// way. A page once dropped stays empty: its later passes do nothing.
template <class Step>
void WebPage::guarded(Step&& step) const {
    // Exceeded is itself a std::exception, so its handler must come first, or a page over its
    // budget would be reported as an engine failure. Either way the document is gone afterwards,
    // and callers must check it again before using it.
    try {
        step();
    } catch (const PageBudget::Exceeded&) {
        impl_->overBudget = !impl_->abandoned;
        impl_->document.reset();
    } catch (const std::exception&) {
        impl_->engineFailed = !impl_->abandoned;
        impl_->document.reset();
    }
}

WebPage::WebPage(std::string url, ImageRequest requestImage, Budgets budgets)
    : impl_(std::make_unique<Impl>(budgets)) {
    // Copied here because the next line moves the string away.
    impl_->url = url;
    impl_->baseUrl = std::move(url);
    impl_->requestImage = std::move(requestImage);
    impl_->context.load_master_stylesheet(kMasterCss);
}

// The page is read before the constructor returns, so requestImage may already be called from
// within it.
WebPage::WebPage(std::string_view html, std::string url, ImageRequest requestImage, Budgets budgets)
    : WebPage(std::move(url), std::move(requestImage), budgets) {
    load(html);
}

void WebPage::load(std::string_view html) {
    std::string markup = WebPageMarkup::bounded(html);
    impl_->styleBudget.begin();
    impl_->layoutBudget.begin();
    impl_->elementBudget.begin();
    impl_->words = 0;
    // The engine calls back into impl_ during this call, before document is assigned, so the
    // container's methods cannot rely on document. markup stays alive until the call is done.
    guarded([&] { impl_->document = litehtml::document::createFromUTF8(markup.c_str(), impl_.get(), &impl_->context); });
}

// Only sets the atomic flag, so it may be called while another thread is inside the engine, which
// stops at its next spend(). Nothing clears the flag again.
void WebPage::abandon() { impl_->abandoned = true; }

bool WebPage::overBudget() const { return impl_->overBudget; }

bool WebPage::engineFailed() const { return impl_->engineFailed; }

// Counts the latest pass alone, as load() and layout() each begin the budget anew.
std::size_t WebPage::styleSteps() const { return impl_->styleBudget.spent(); }

std::size_t WebPage::layoutSteps() const { return impl_->layoutBudget.spent(); }

// Left to the default order, fonts, images and the other members declared after document would be
// destroyed before it, and its calls back would reach dead members.
WebPage::~WebPage() {
    // The document calls back into the container while it goes.
    if (impl_) impl_->document.reset();
}

Size WebPage::layout(double width, double height) {
    impl_->viewportWidth = std::max(1.0, width);
    impl_->viewportHeight = std::max(1.0, height);
    if (!impl_->document) return size_ = {width, 0};
    // Each layout gets the full allowance again. The word count is not renewed: it belongs to the
    // text read by load().
    impl_->styleBudget.begin();
    impl_->layoutBudget.begin();
    impl_->elementBudget.begin();
    guarded([&] {
        // Applies the media queries for the new viewport first, so that render() lays out with the
        // styles that match it.
        impl_->document->media_changed();
        impl_->document->render(int(impl_->viewportWidth));
    });
    // guarded() may just have dropped the document.
    if (!impl_->document) return size_ = {width, 0};
    // At least the width asked for, and more when the content does not fit: 900 wide content in a
    // 320 wide view reports 900.
    size_ = {std::max(width, double(impl_->document->width())), double(impl_->document->height())};
    return size_;
}

void WebPage::setImage(const std::string& url, ImagePtr image) { impl_->images[url] = std::move(image); }

void WebPage::draw(Canvas& canvas, const Rect& clip) {
    // Cleared before the document is checked, so that a dropped page does not go on reporting what
    // an earlier draw showed.
    impl_->drawnText.clear();
    impl_->drawnImages.clear();
    if (!impl_->document) return;
    impl_->canvas = &canvas;
    impl_->clips = 0;
    canvas.save();
    // The start is rounded down, which can leave the end short: x 10.9 and width 20 end at 30.9,
    // but 10 + 20 is only 30. The extra 1 covers that.
    litehtml::position area(int(std::floor(clip.x())), int(std::floor(clip.y())), int(std::ceil(clip.width())) + 1,
                            int(std::ceil(clip.height())) + 1);
    // An exception can leave clips open that the engine would have closed; the loop after this
    // takes them back so that the canvas returns as it came.
    guarded([&] { impl_->document->draw(0, 0, 0, &area); });
    while (impl_->clips > 0) impl_->del_clip();
    canvas.restore();
    // Cleared only now: del_clip() does nothing without a canvas, so the loop above would not end
    // if this came first.
    impl_->canvas = nullptr;
}

std::optional<std::string> WebPage::linkAt(Point point) const {
    if (!impl_->document || !impl_->document->root()) return std::nullopt;
    int x = int(std::floor(point.x)), y = int(std::floor(point.y));
    std::optional<std::string> link;
    guarded([&] {
        // Starts at the innermost element under the point and climbs, so text within bold within a
        // link still finds the link.
        for (auto el = impl_->document->root()->get_element_by_point(x, y, x, y); el; el = el->parent()) {
            const char* tag = el->get_tagName();
            if (tag && std::string_view(tag) == "a") {
                // The nearest "a" ends the search even without an href, and the result is then
                // empty.
                if (const char* href = el->get_attr("href")) link = impl_->absolute(href, nullptr);
                return;
            }
        }
    });
    return link;
}

const std::string& WebPage::title() const { return impl_->title; }

// Filled by the latest draw(). The reference stays good, but the next draw() empties and refills
// the list behind it.
const std::vector<WebPage::DrawnText>& WebPage::drawnText() const { return impl_->drawnText; }

std::vector<Rect> WebPage::drawnImages(const std::string& url) const {
    std::vector<Rect> out;
    // Looks up the resolved address, as requestImage received it. Places under the same key come
    // out in the order they were drawn.
    auto [from, to] = impl_->drawnImages.equal_range(url);
    for (auto it = from; it != to; ++it) out.push_back(it->second);
    return out;
}

}  // namespace qvs
