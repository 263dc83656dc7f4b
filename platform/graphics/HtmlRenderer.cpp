/*
 * Turns HTML markup into an attributed string with lists of its link ranges and pictures. The
 * input is made valid UTF-8, parsed by libxml2 and walked in document order, with the inherited
 * style carried down the tree and restored on the way up. The walk feeds a builder with text, line
 * breaks, block boundaries and pictures. The builder holds breaks and spaces back until something
 * visible follows, so those at the end of the document are dropped. Links and pictures are read
 * from the finished text's runs at the end.
 */
#include "platform/graphics/HtmlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <glib.h>
#include <libxml/HTMLparser.h>

#include "platform/foundation/BoundedNumber.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/OutsideFonts.h"

namespace qvs {

namespace {

// The look inherited down the tree.
struct Style {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double size = 15;
    std::string family;
    std::optional<Color> color;
    std::optional<std::string> link;

    // Decides whether a held-back space can join the text after it or needs a run of its own.
    bool operator==(const Style&) const = default;
};

// Elements whose content is never shown.
bool isDropped(std::string_view name) {
    // The walk does not enter these elements, so everything nested in them goes too. Names are
    // matched in lower case, as libxml2's HTML parser delivers them.
    static const char* const names[] = {"script", "style",  "head",   "title", "template", "iframe",
                                        "object", "embed",  "applet", "frame", "frameset", "noembed"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// Elements that stand on lines of their own.
bool isBlock(std::string_view name) {
    static const char* const names[] = {"p",  "div", "ul", "ol", "li", "h1",        "h2",    "h3",    "h4",
                                        "h5", "h6",  "tr", "table", "blockquote", "pre", "section", "article",
                                        "header", "footer", "hr", "dl", "dt", "dd"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// ASCII white space only: a no-break space is the bytes C2 A0 in UTF-8, so it is kept and not
// collapsed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The result points into the argument's storage, which must outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::string> attribute(xmlNode* node, const char* name) {
    // xmlGetProp returns an allocated copy, freed here once it is in the string. A missing
    // attribute gives nothing, while one written empty gives an empty string.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

bool isWebAddress(std::string_view url, const HtmlRenderOptions& options) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) !=
                std::tolower(static_cast<unsigned char>(prefix[i])))
                return false;
        }
        return true;
    };
    if ((startsWith("http://") && url.size() > 7) || (startsWith("https://") && url.size() > 8)) return true;
    for (const std::string& prefix : options.extraLinkPrefixes)
        if (!prefix.empty() && url.size() > prefix.size() && startsWith(prefix)) return true;
    return false;
}

// Only a plain file name may name a package picture: markup must not reach other files.
bool isPackageName(std::string_view source) {
    return !source.empty() && source.size() <= 255 && source.front() != '.' &&
           source.find_first_of("/\\:") == std::string_view::npos;
}

std::optional<Color> colorOf(std::string_view value) {
    value = trimmed(value);
    if (auto named = Color::named(value)) return named;
    return Color::fromHex(value);
}

// HTML sizes 1 to 7, 3 being the default, as fractions of the default size.
std::optional<double> fontSizeOf(std::string_view value, double base) {
    static const double scale[] = {10.0 / 16, 13.0 / 16, 1.0, 18.0 / 16, 24.0 / 16, 2.0, 3.0};
    value = trimmed(value);
    if (value.empty()) return std::nullopt;
    bool relative = value.front() == '+' || value.front() == '-';
    std::string digits(value.substr(relative ? 1 : 0));
    // At most three digits keeps atoi within range. A lone sign or a value with a unit, such as
    // "12px", gives no size.
    if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return std::nullopt;
    int n = std::atoi(digits.c_str());
    // Relative sizes count from 3, not from the enclosing element, so nested "+1"s do not add up.
    // With a base of 16, "+2" is size 5 and gives 24, while "-5" is clamped to size 1 and gives
    // 10.
    if (relative) n = value.front() == '+' ? 3 + n : 3 - n;
    n = std::clamp(n, 1, 7);
    return base * scale[n - 1];
}

// The longest side a picture in markup takes, in points.
constexpr double kLargestPictureSide = 4096;

// A picture side from an attribute: 0 to the longest side; nothing when not a number.
std::optional<double> lengthOf(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string_view v = trimmed(*value);
    char* end = nullptr;
    // strtod needs a terminated string, which a view does not promise. It stops at the first
    // character it cannot read, so "120px" gives 120.
    std::string copy(v);
    double n = std::strtod(copy.c_str(), &end);
    // Written as a negation to refuse NaN as well as negative numbers, since strtod accepts "nan".
    if (end == copy.c_str() || !(n >= 0)) return std::nullopt;
    return boundedNumber(n, 0, kLargestPictureSide);
}

// Collects the text in document order. Breaks and white space are only noted when met and are
// written by the next visible character or picture, which lets neighbouring ones merge.
class Builder {
public:
    Builder(const HtmlRenderOptions& options, Style root) : options_(options), root_(std::move(root)) {}

    // Call it last and once: the text is moved out of the builder. Ranges come from the runs
    // themselves, so they match the text as it was stored.
    RenderedHtml finish() {
        RenderedHtml out;
        out.text = std::move(text_);
        for (const auto& run : out.text.runs()) {
            const TextAttributes& a = run.attributes;
            if (a.link) {
                // A link whose text changes style spans several runs: "ab" followed by a bold "cd"
                // gives ranges of 2 and 2, joined here into one link of 4. Touching links to the
                // same address are joined as well.
                if (!out.links.empty() && out.links.back().url == *a.link && out.links.back().range.end() == run.range.location) {
                    out.links.back().range.length += run.range.length;
                } else {
                    out.links.push_back({run.range, *a.link});
                }
            }
            if (a.runDelegate) {
                // One entry for each placeholder character, even if a run holds several. The
                // ascent serves as the height because picture() stores the full height there.
                for (std::size_t i = 0; i < run.range.length; ++i) {
                    out.pictures.push_back({{run.range.location + i, 1}, a.runDelegate->name,
                                            Size{a.runDelegate->width, a.runDelegate->ascent}});
                }
            }
        }
        return out;
    }

    // Runs of white space show as one space, and none at the start of a line. The space keeps
    // the style of the text it followed: the blank before a link is no part of the link, or a
    // line that breaks there would end with an empty piece of it.
    void text(std::string_view content, const Style& style) {
        // The held-back space outlives the call, so "a " in one element and "b" in the next still
        // come out as "a b".
        std::string chunk;
        for (char c : content) {
            if (isSpace(c)) {
                // The first blank of a run sets the style; further blanks from another element do
                // not replace it.
                if (!pendingSpace_) pendingSpaceStyle_ = style;
                pendingSpace_ = true;
                continue;
            }
            if (chunk.empty()) {
                // Done only at the first visible character, so blank text between two blocks
                // writes nothing. It also clears the held-back space when breaks are written,
                // which drops blanks after a line break.
                flushBreaks(style);
                if (pendingSpace_ && !atLineStart()) {
                    if (pendingSpaceStyle_ == style)
                        chunk += ' ';
                    else
                        emit(" ", attributesOf(pendingSpaceStyle_));
                }
            } else if (pendingSpace_) {
                chunk += ' ';
            }
            pendingSpace_ = false;
            chunk += c;
        }
        if (!chunk.empty()) emit(chunk, attributesOf(style));
    }

    void lineBreak() {
        // Each one counts, so two in a row leave an empty line, and one before any text gives an
        // empty first line, unlike a block boundary there.
        ++breaks_;
        pendingSpace_ = false;
    }

    void blockBoundary() {
        // Adds a break only when none is waiting: the end of one paragraph and the start of the
        // next give one newline, and a "br" just before the boundary is not doubled.
        if (!text_.empty() && !endsWithNewline_ && breaks_ == 0) breaks_ = 1;
        pendingSpace_ = false;
    }

    void picture(xmlNode* node, const Style& style) {
        std::string source = attribute(node, "src").value_or("");
        auto w = lengthOf(attribute(node, "width"));
        auto h = lengthOf(attribute(node, "height"));
        // A picture that is not found still gets its room when both sides are written; its
        // delegate then has no image.
        ImagePtr image = isPackageName(source) ? Image::named(source) : nullptr;
        if (image) {
            Size natural = image->size();
            if (!w && !h) {
                w = natural.width;
                h = natural.height;
            } else if (!w && natural.height > 0) {
                // A missing side follows the picture's proportions: a 200 by 100 picture with
                // width 50 gets height 50 * 100 / 200 = 25.
                w = *h * natural.width / natural.height;
            } else if (!h && natural.width > 0) {
                h = *w * natural.height / natural.width;
            }
        }
        // Without a size there is nothing to make room for. A side the picture's own shape
        // gives from the other is bounded as a written one is.
        if (!w || !h || !(*w > 0) || !(*h > 0)) return;
        // Each side is cut separately, so proportions can change: width 100 on a 10 by 1000
        // picture gives height 10000, cut to 4096.
        w = std::min(*w, kLargestPictureSide);
        h = std::min(*h, kLargestPictureSide);
        auto delegate = std::make_shared<RunDelegate>();
        delegate->ascent = *h;
        delegate->width = *w;
        delegate->name = source;
        delegate->image = image;
        // Breaks go before the space, as in text(). The early return above comes first so that a
        // skipped picture leaves both waiting for what follows.
        flushBreaks(style);
        if (pendingSpace_ && !atLineStart()) emit(" ", attributesOf(pendingSpaceStyle_));
        pendingSpace_ = false;
        TextAttributes a = attributesOf(style);
        // The other attributes stay, so a picture inside a link is part of the link's range.
        a.runDelegate = delegate;
        emit("\xEF\xBF\xBC", a);  // U+FFFC stands for the picture
    }

private:
    bool atLineStart() const { return text_.empty() || endsWithNewline_; }

    void flushBreaks(const Style& style) {
        if (breaks_ == 0) return;
        TextAttributes a = attributesOf(style);
        // Newlines take the style of the text after them, but without its link, or the range built
        // in finish() would begin with the line break.
        a.link.reset();
        a.underlineStyle.reset();
        text_.append(std::string(breaks_, '\n'), a);
        endsWithNewline_ = true;
        breaks_ = 0;
        pendingSpace_ = false;
    }

    void emit(const std::string& chunk, const TextAttributes& attributes) {
        text_.append(chunk, attributes);
        endsWithNewline_ = !chunk.empty() && chunk.back() == '\n';
    }

    TextAttributes attributesOf(const Style& style) const {
        TextAttributes a;
        // A size or a face the markup asks for is outside text's, bounded with all of it; past
        // the bound the text keeps the page's own font.
        const Font own = fontOf(root_.size, root_.family).withTraits(style.bold, style.italic);
        a.font = fontOf(style.size, style.family).withTraits(style.bold, style.italic);
        // The page's own font is compared with the same bold and italic, so those alone do not
        // count as an outside font; a different size or face does.
        if (*a.font != own && !OutsideFonts::take(*a.font)) a.font = own;
        a.foregroundColor = style.color.value_or(options_.defaultTextColor);
        if (style.underline) a.underlineStyle = UnderlineStyle::Single;
        if (style.link) {
            // Applied last so that a link is underlined and its colour, when the options give one,
            // wins over a colour from the markup.
            a.link = style.link;
            a.underlineStyle = UnderlineStyle::Single;
            if (options_.linkColor) a.foregroundColor = options_.linkColor;
        }
        return a;
    }

    static Font fontOf(double size, const std::string& family) {
        std::optional<Font> font;
        if (!family.empty()) font = Font::installed(family, size);
        // A family that is not installed falls back to the system font at the same size.
        return font ? *font : Font::systemFont(size);
    }

    // Held by reference: the options must outlive the builder.
    const HtmlRenderOptions& options_;
    const Style root_;
    AttributedString text_;
    // Newlines owed but not yet written.
    int breaks_ = 0;
    bool pendingSpace_ = false;
    // Has meaning only while pendingSpace_ is set.
    Style pendingSpaceStyle_;
    bool endsWithNewline_ = false;
};

// The style an element gives its content.
Style styleFor(xmlNode* node, std::string_view name, Style style, const HtmlRenderOptions& options) {
    // The style is a copy of the parent's, so whatever an element does not set is inherited.
    // Headings become bold but keep their size.
    if (name == "b" || name == "strong" || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')) {
        style.bold = true;
    } else if (name == "i" || name == "em") {
        style.italic = true;
    } else if (name == "u") {
        style.underline = true;
    } else if (name == "a") {
        auto href = attribute(node, "href");
        // An address that is refused leaves the inherited link as it was; outside another link,
        // the content then shows as ordinary text.
        if (href && isWebAddress(trimmed(*href), options)) style.link = std::string(trimmed(*href));
    } else if (name == "font") {
        if (auto c = attribute(node, "color")) {
            if (auto color = colorOf(*c)) style.color = color;
        }
        if (auto s = attribute(node, "size")) {
            // Set before the face is read, because the search for an installed family below uses
            // this size.
            if (auto size = fontSizeOf(*s, options.defaultFontSize)) style.size = *size;
        }
        if (auto face = attribute(node, "face")) {
            // The first installed family of the list.
            std::string_view list = *face;
            // For "One, 'Two'" it tries One, then Two without its quotes. If none is installed the
            // inherited family stays.
            while (!list.empty()) {
                std::size_t comma = list.find(',');
                std::string_view one = trimmed(list.substr(0, comma));
                if (one.size() >= 2 && (one.front() == '\'' || one.front() == '"')) one = one.substr(1, one.size() - 2);
                if (!one.empty() && Font::installed(one, style.size)) {
                    style.family = std::string(one);
                    break;
                }
                list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
        }
    }
    return style;
}

}  // namespace

std::string HtmlRenderer::cleaned(std::string_view html) {
    std::string out;
    // The length is passed because a view need not be terminated. Bytes that are not valid UTF-8
    // are replaced by U+FFFD in the branch below.
    if (g_utf8_validate(html.data(), gssize(html.size()), nullptr)) {
        out.assign(html);
    } else {
        gchar* valid = g_utf8_make_valid(html.data(), gssize(html.size()));
        out = valid;
        g_free(valid);
    }
    out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
    return out;
}

RenderedHtml HtmlRenderer::render(std::string_view html, const HtmlRenderOptions& options) {
    xmlInitParser();
    Style root;
    // A size that is zero, negative or not finite would be no use for a font, so 15 stands in.
    root.size = options.defaultFontSize > 0 && std::isfinite(options.defaultFontSize) ? options.defaultFontSize : 15;
    root.family = options.defaultFontFamily;
    Builder builder(options, root);
    std::string input = cleaned(html);
    // libxml2 takes the length as an int, so longer input is refused before the cast. Blank input
    // gives an empty result without parsing.
    if (trimmed(input).empty() || input.size() > std::size_t(INT32_MAX)) return builder.finish();

    // Without the "huge" option the parser gives up below 256 levels and the rest of a deeply
    // nested text is lost; our own walk below has no depth limit of its own.
    const int flags =
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | XML_PARSE_HUGE;
    // Owns the tree on every way out. The walk's node pointers and text belong to it, so it must
    // live until the walk is done. The encoding is stated because cleaned() returns UTF-8.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(input.data(), int(input.size()), nullptr, "UTF-8", flags), xmlFreeDoc);
    if (!doc) return builder.finish();

    // Walked with our own stack: a document nested thousands deep must not use up the thread's.
    struct Frame {
        xmlNode* node;
        // The style outside the element, put back when its content is finished.
        Style style;
        bool block;
    };
    std::vector<Frame> stack;
    xmlNode* top = xmlDocGetRootElement(doc.get());
    Style current = root;
    xmlNode* node = top;
    while (node) {
        bool descend = false;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) builder.text(reinterpret_cast<const char*>(node->content), current);
        } else if (node->type == XML_ELEMENT_NODE && node->name) {
            std::string_view name(reinterpret_cast<const char*>(node->name));
            if (name == "br") {
                builder.lineBreak();
            } else if (name == "img") {
                builder.picture(node, current);
            } else if (!isDropped(name)) {
                bool block = isBlock(name);
                // A block without children gets both boundaries at once, which still makes a
                // single break. Elements of unknown name are entered too, so their text shows in
                // the inherited style.
                if (block) builder.blockBoundary();
                if (node->children) {
                    // Saved before the style changes, or climbing out would restore the element's
                    // own style to its siblings.
                    stack.push_back({node, current, block});
                    current = styleFor(node, name, current, options);
                    node = node->children;
                    descend = true;
                } else if (block) {
                    builder.blockBoundary();
                }
            }
        }
        if (descend) continue;
        // On to the next sibling, climbing out of finished elements.
        while (node && !node->next && !stack.empty()) {
            Frame f = std::move(stack.back());
            stack.pop_back();
            current = std::move(f.style);
            if (f.block) builder.blockBoundary();
            node = f.node;
        }
        // Stops at the root element, so nodes beside it in the document are not walked.
        node = (node && node != top) ? node->next : nullptr;
    }
    return builder.finish();
}

}  // namespace qvs
