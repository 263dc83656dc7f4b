// The markup parse of the rich label: tags are cut out of a copy of the text one by one, and
// each component remembers where in that shrinking copy its span starts. Everything counts
// UTF-16 units, as the positions the label styles do.
#include <climits>
#include <cstdlib>
#include <memory>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "UI/basicUI/VexLabelImageSizes.h"
#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"

namespace {

using U16 = std::u16string;
constexpr std::size_t kNpos = U16::npos;

char16_t vexMarkupFold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

// Where `needle` starts in `text` at or after `from`, ASCII letters compared without case.
std::size_t vexMarkupFind(const U16& text, const U16& needle, std::size_t from) {
    if (needle.empty() || needle.size() > text.size()) return kNpos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && vexMarkupFold(text[i + k]) == vexMarkupFold(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return kNpos;
}

// Replaces every occurrence of `entity` inside [from, end) by `by`; answers how many.
std::size_t vexMarkupReplaceIn(U16& text, std::size_t from, std::size_t end, const U16& entity, char16_t by) {
    std::size_t count = 0;
    for (std::size_t at = vexMarkupFind(text, entity, from); at != kNpos && at + entity.size() <= end;
         at = vexMarkupFind(text, entity, at + 1)) {
        text.replace(at, entity.size(), 1, by);
        end -= entity.size() - 1;
        ++count;
    }
    return count;
}

std::size_t vexMarkupDecode(U16& text, std::size_t from, std::size_t end) {
    end = std::min(end, text.size());
    std::size_t lt = vexMarkupReplaceIn(text, from, end, u"&lt;", u'<');
    end -= lt * 3;
    return lt + vexMarkupReplaceIn(text, from, end, u"&gt;", u'>');
}

// The units [from, to) as UTF-8, the ends moved off the middle of surrogate pairs so that a
// character is never cut in two.
std::string vexMarkupCut(const U16& text, std::size_t from, std::size_t to) {
    to = std::min(to, text.size());
    from = std::min(from, to);
    if (from > 0 && from < text.size() && U16_IS_TRAIL(text[from]) && U16_IS_LEAD(text[from - 1])) --from;
    if (to > 0 && to < text.size() && U16_IS_TRAIL(text[to]) && U16_IS_LEAD(text[to - 1])) --to;
    return qvs::utf16::toUtf8(std::u16string_view(text).substr(from, to - from));
}

bool vexMarkupIsSpace(char16_t c) { return u_isUWhiteSpace(c) || c == u'\n' || c == u'\r' || c == u'\t'; }

U16 vexMarkupTrim(const U16& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && vexMarkupIsSpace(s[a])) ++a;
    while (b > a && vexMarkupIsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::vector<U16> vexMarkupSplit(const U16& s) {
    std::vector<U16> words(1);
    for (char16_t c : s) {
        if (c == u' ') words.emplace_back();
        else words.back() += c;
    }
    return words;
}

void vexMarkupCollapseEquals(U16& s) {
    for (bool changed = true; changed;) {
        changed = false;
        for (const char16_t* spaced : {u"= ", u" ="}) {
            for (std::size_t at = s.find(spaced); at != kNpos; at = s.find(spaced, at)) {
                s.replace(at, 2, u"=");
                changed = true;
            }
        }
    }
}

// The leading integer of a value, as the platform's string reads it ("20.5" is 20, "x" is 0).
int vexMarkupIntValue(const std::string& value) {
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
    long long v = std::strtoll(p, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The steps of the scanner that walks the markup: white space at the scan position is passed
// over first and belongs to nothing.
struct VexMarkupScanner {
    const U16& text;
    std::size_t at = 0;
    bool atEnd() const { return at >= text.size(); }
    U16 scanUpTo(const U16& stop) {
        while (!atEnd() && vexMarkupIsSpace(text[at])) ++at;
        std::size_t start = at;
        std::size_t found = vexMarkupFind(text, stop, at);
        at = found == kNpos ? text.size() : found;
        return text.substr(start, at - start);
    }
};

void vexMarkupStartTag(U16 body, std::size_t p, U16& plain, VexLabelComponentsStructure& result) {
    bool selfClosing = !body.empty() && body.back() == u'/';
    if (selfClosing) body.pop_back();
    vexMarkupCollapseEquals(body);
    std::vector<U16> words = vexMarkupSplit(body);
    VexLabelComponent::Attributes attributes;
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::size_t eq = words[i].find(u'=');
        if (eq == kNpos) continue;
        attributes[qvs::utf16::toUtf8(words[i].substr(0, eq))] = qvs::utf16::toUtf8(words[i].substr(eq + 1));
    }
    std::string name = qvs::utf16::toUtf8(words.front());
    auto component = VexLabelComponent::componentWithTag(name.empty() ? "rawText" : name, static_cast<int>(p),
                                                         std::move(attributes));
    component->isClosure = selfClosing;
    if (component->tagLabel == "img") {
        if (auto src = component->attribute("src")) {
            std::string picture = VexRichLabel::stripURL(*src);
            component->attributes["src"] = picture;
            if (VexRichLabel::isPackagePictureName(picture)) component->img = qvs::Image::named(picture);
            auto width = component->attribute("width");
            auto height = component->attribute("height");
            if (width && height) {
                VexLabelImageSizes::shared().setSize(
                    picture, {double(std::max(0, vexMarkupIntValue(*width))),
                              double(std::max(0, vexMarkupIntValue(*height)))});
            }
        }
        plain.insert(p, 1, u' ');
        component->text = " ";
        component->isClosure = true;
    }
    result.components.push_back(component);
    if (component->tagLabel == "a") result.linkComponents.push_back(component);
    if (component->tagLabel == "img") result.imgComponents.push_back(component);
}

void vexMarkupEndTag(const U16& body, std::size_t& p, std::size_t last, U16& plain,
                     VexLabelComponentsStructure& result) {
    std::string name = qvs::utf16::toUtf8(vexMarkupSplit(body.substr(1)).front());
    std::size_t decoded = vexMarkupDecode(plain, last, p);
    p -= std::min(p, decoded * 3);
    for (auto it = result.components.rbegin(); it != result.components.rend(); ++it) {
        VexLabelComponent& c = **it;
        if (c.isClosure || c.tagLabel != name) continue;
        c.text = vexMarkupCut(plain, std::size_t(c.position), p);
        c.isClosure = true;
        break;
    }
}

}  // namespace

std::string VexRichLabel::stripURL(const std::string& url) {
    // One quote, with the backslash that may escape it, goes from the start; one goes from the
    // end, or from just before a line break that ends the text (where a pattern's "$" matches).
    std::u16string text = qvs::utf16::fromUtf8(url);
    auto isQuote = [](char16_t c) { return c == u'"' || c == u'\''; };
    if (!text.empty() && isQuote(text[0])) text.erase(0, 1);
    else if (text.size() >= 2 && text[0] == u'\\' && isQuote(text[1])) text.erase(0, 2);
    std::size_t end = text.size();
    if (text.ends_with(u"\r\n")) end -= 2;
    else if (!text.empty() && std::u16string_view(u"\n\v\f\r\u0085\u2028\u2029").find(text.back()) != std::u16string_view::npos)
        end -= 1;
    if (end > 0 && isQuote(text[end - 1])) {
        std::size_t from = end - 1;
        if (from > 0 && text[from - 1] == u'\\') --from;
        text.erase(from, end - from);
    }
    return qvs::utf16::toUtf8(text);
}

std::shared_ptr<VexLabelComponentsStructure> VexRichLabel::extractTextStyle(const std::string& markup) {
    auto result = std::make_shared<VexLabelComponentsStructure>();
    const U16 source = qvs::utf16::fromUtf8(markup);
    U16 plain = source;
    std::size_t last = 0;
    int startTags = 0;
    VexMarkupScanner scanner{source};

    while (!scanner.atEnd()) {
        U16 run = scanner.scanUpTo(u"<");
        if (startTags == 0 && !run.empty()) {
            vexMarkupDecode(plain, last, last + run.size());
            vexMarkupDecode(run, 0, run.size());
            auto raw = VexLabelComponent::componentWithString(qvs::utf16::toUtf8(run), "rawText", {});
            raw->position = static_cast<int>(last);
            raw->isClosure = true;
            result->components.push_back(raw);
        }
        U16 tagText = scanner.scanUpTo(u">");
        if (tagText.empty()) break;
        if (scanner.atEnd()) {
            // An unfinished tag at the end is cut off.
            if (plain.size() >= tagText.size() &&
                vexMarkupFind(plain, tagText, plain.size() - tagText.size()) != kNpos)
                plain.resize(plain.size() - tagText.size());
            break;
        }
        ++scanner.at;
        std::size_t p = vexMarkupFind(plain, tagText + u">", last);
        if (p == kNpos) break;
        plain.erase(p, tagText.size() + 1);
        U16 body = vexMarkupTrim(tagText.substr(1));
        if (!body.empty() && body.front() == u'/') {
            vexMarkupEndTag(body, p, last, plain, *result);
        } else {
            ++startTags;
            vexMarkupStartTag(std::move(body), p, plain, *result);
        }
        last = p;
    }

    for (auto& c : result->components) {
        if (!c->isClosure) c->text = vexMarkupCut(plain, std::size_t(c->position), plain.size());
    }
    result->plainTextData = qvs::utf16::toUtf8(plain);
    return result;
}
