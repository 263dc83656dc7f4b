/*
 * Cuts the raw bytes to size, has libxml2 build a tree from them, then walks that tree once in
 * document order and writes a fresh HTML string. bounded() drives the walk; Writer holds the
 * output, the running counts of elements and text bytes, and the one WebPageStyle shared by the
 * page's style sheets. The cuts by bytes and by tags must come before the parse, because they
 * bound the parser's own work. The limits on depth, elements and text are applied during the walk.
 */
#include "platform/ui/web/WebPageMarkup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/HTMLparser.h>

#include "platform/foundation/Utf16.h"
#include "platform/graphics/HtmlRenderer.h"
#include "platform/net/LinkAddress.h"
#include "platform/ui/web/WebPageStyle.h"

namespace qvs {
namespace {

// Elements dropped with everything inside them: nothing here runs or embeds another document.
bool isDropped(std::string_view name) {
    static constexpr std::array<std::string_view, 12> dropped = {"script", "noscript", "iframe", "frame", "frameset",
                                                                 "object", "embed",    "applet", "template", "link",
                                                                 "meta",   "base"};
    return std::find(dropped.begin(), dropped.end(), name) != dropped.end();
}

// Written with no end tag; children the parser may have given such an element are skipped with it.
bool isVoid(std::string_view name) {
    static constexpr std::array<std::string_view, 8> voids = {"br", "img", "hr", "input", "wbr", "col", "area",
                                                              "source"};
    return std::find(voids.begin(), voids.end(), name) != voids.end();
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The tree holds decoded text, so markup characters must be escaped again: a text of a<b goes out
// as a&lt;b. A double quote matters only in attribute values, which open() puts between double
// quotes.
void escapeInto(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute) out += "&quot;";
            else out += c;
            break;
        default: out += c;
        }
    }
}

class Writer {
public:
    std::string out;
    std::size_t elements = 0;
    // Counted before escaping, so the output may be longer than the text limit.
    std::size_t textBytes = 0;
    WebPageStyle style;

    bool full() const { return textBytes >= WebPageMarkup::kMaxTextBytes; }

    void text(std::string_view text) {
        // The min keeps this unsigned subtraction from wrapping.
        std::size_t room = WebPageMarkup::kMaxTextBytes - std::min(textBytes, WebPageMarkup::kMaxTextBytes);
        if (text.size() > room) {
            text = text.substr(0, utf16::utf8PrefixBytes(text, room));
            // Set to the limit even if the prefix is shorter than the room left, so that full()
            // turns true and the walk ends.
            textBytes = WebPageMarkup::kMaxTextBytes;
        } else {
            textBytes += text.size();
        }
        escapeInto(out, text, false);
    }

    void open(xmlNode* node, std::string_view name) {
        ++elements;
        out += '<';
        out += name;
        for (xmlAttr* a = node->properties; a; a = a->next) {
            if (!a->name) continue;
            std::string attr = lower(reinterpret_cast<const char*>(a->name));
            if (attr.rfind("on", 0) == 0 || attr.empty()) continue;  // event handlers never run
            // The name is written unescaped, so one with any other character is left out.
            if (!std::all_of(attr.begin(), attr.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
                continue;
            // libxml2 returns a new string that must be freed, or null for an attribute without a
            // value, which is then written as an empty one.
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            std::string v = value ? reinterpret_cast<const char*>(value) : "";
            xmlFree(value);
            // Only the attribute goes; the element and its content stay.
            if ((attr == "href" || attr == "src" || attr == "background") && !LinkAddress::isOpenable(v)) continue;
            if (attr == "colspan" || attr == "rowspan") v = std::to_string(WebPageMarkup::tableSpan(attr, v));
            out += ' ';
            out += attr;
            out += "=\"";
            escapeInto(out, v, true);
            out += '"';
        }
        out += '>';
    }

    void close(std::string_view name) {
        out += "</";
        out += name;
        out += '>';
    }
};

// The page up to its `most`-th start tag ("<" and a letter, wherever it stands: an upper bound
// of the elements the parser makes of it).
std::string_view beforeTag(std::string_view html, std::size_t most) {
    std::size_t tags = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        // With `most` 2, "<a><b></b><i>" is cut to "<a><b></b>": the end tag has no letter after
        // '<' and is not counted, and "<i" is the third.
        if (at + 1 < html.size() && std::isalpha(static_cast<unsigned char>(html[at + 1])) && ++tags > most)
            return html.substr(0, at);
    }
    return html;
}

}  // namespace

// "+12px" gives 12; "-3" has no leading digit, so the 0 becomes 1; a colspan of "5000" stops at
// 1000. Any attribute but "rowspan" gets the column limit.
long WebPageMarkup::tableSpan(std::string_view attribute, std::string_view value) {
    const long most = attribute == "rowspan" ? kMaxRowSpan : kMaxColumnSpan;
    std::size_t at = value.find_first_not_of(" \t\n\r\f");
    if (at == std::string_view::npos) return 1;
    if (value[at] == '+') ++at;
    long span = 0;
    // Clamping at each digit, not at the end, keeps a long run of digits from overflowing.
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) span = std::min(most, span * 10 + (value[at] - '0'));
    return std::max(1L, span);
}

std::string WebPageMarkup::bounded(std::string_view html) {
    if (html.size() > kMaxPageBytes) html = html.substr(0, kMaxPageBytes);
    std::string input = HtmlRenderer::cleaned(beforeTag(html, kMaxTagsRead));
    // Repeated calls are harmless; libxml2 needs this done before parsers run on several threads.
    xmlInitParser();
    // "Huge" lets the parser read past 256 levels, so that text nested deeper is kept (flattened).
    const int flags =
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        input.empty() ? nullptr : htmlReadMemory(input.data(), int(input.size()), nullptr, "UTF-8", flags),
        xmlFreeDoc);
    Writer w;
    w.out.reserve(input.size() + 64);
    // The walk starts at the root element, so the page's own doctype is not copied.
    w.out += "<!DOCTYPE html>";
    xmlNode* top = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!top) return w.out + "<html><body></body></html>";

    // Our own stack: the tree may be thousands of levels deep.
    struct Frame {
        xmlNode* node;
        std::string name;  // empty when the tag was not written (too deep or too many)
    };
    std::vector<Frame> stack;
    // Equals the number of frames on the stack with a name; flattened elements do not add to it.
    int writtenDepth = 0;
    xmlNode* node = top;
    while (node && !w.full()) {
        bool descend = false;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) {
                bool inStyle = !stack.empty() && stack.back().name == "style";
                // Written raw, as style content is not entity-decoded by HTML readers.
                // WebPageStyle lets no '<' through, so the sheet cannot end its element early.
                if (inStyle) w.out += w.style.bounded(reinterpret_cast<const char*>(node->content));
                else w.text(reinterpret_cast<const char*>(node->content));
            }
        } else if (node->type == XML_ELEMENT_NODE && node->name) {
            std::string name = lower(reinterpret_cast<const char*>(node->name));
            // The name too is written unescaped; an element failing this is skipped with
            // everything in it.
            bool ok = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); });
            if (ok && !isDropped(name)) {
                // An element past either limit is still descended into, so its text is kept.
                bool write = writtenDepth < kMaxDepth && w.elements < kMaxElements;
                if (write) w.open(node, name);
                if (isVoid(name)) {
                    // no children, no end tag
                } else if (node->children) {
                    if (write) ++writtenDepth;
                    stack.push_back({node, write ? name : std::string()});
                    node = node->children;
                    descend = true;
                } else if (write) {
                    w.close(name);
                }
            }
        }
        if (descend) continue;
        // Climbs from a last child to the nearest ancestor with a next sibling, closing tags on
        // the way: after the text in <div><p>a</p></div><b>, both </p> and </div> are written
        // before the walk moves on to b.
        while (node && !node->next && !stack.empty()) {
            Frame f = std::move(stack.back());
            stack.pop_back();
            if (!f.name.empty()) {
                w.close(f.name);
                --writtenDepth;
            }
            node = f.node;
        }
        // The root's own siblings are not visited.
        node = (node && node != top) ? node->next : nullptr;
    }
    // A cut-off page still closes what it opened.
    while (!stack.empty()) {
        if (!stack.back().name.empty()) w.close(stack.back().name);
        stack.pop_back();
    }
    return w.out;
}

}  // namespace qvs
