#include "UI/basicUI/VexMarkupParser.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "UI/basicUI/VexLabelImageSizes.h"
#include "UI/basicUI/VexLabelStyle.h"
#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Utf16Index.h"
#include "platform/graphics/Image.h"

namespace {

using U16 = std::u16string;
constexpr std::size_t kNpos = U16::npos;

char16_t vexMarkupFold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

// ASCII's white space is tab to carriage return and the space; only the rest asks ICU.
bool vexMarkupIsSpace(char16_t c) {
    if (c < 0x80) return c == u' ' || (c >= u'\t' && c <= u'\r');
    return u_isUWhiteSpace(c);
}

U16 vexMarkupTrim(std::u16string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && vexMarkupIsSpace(s[a])) ++a;
    while (b > a && vexMarkupIsSpace(s[b - 1])) --b;
    return U16(s.substr(a, b - a));
}

std::vector<U16> vexMarkupSplit(const U16& s) {
    std::vector<U16> words(1);
    for (char16_t c : s) {
        if (c == u' ') words.emplace_back();
        else words.back() += c;
    }
    return words;
}

// The first of the words vexMarkupSplit gives, without the others.
std::u16string_view vexMarkupFirstWord(std::u16string_view s) { return s.substr(0, s.find(u' ')); }

// Spaces around "=" go ("a = b" reads "a=b"): a run of spaces next to an "=" is dropped whole.
void vexMarkupCollapseEquals(U16& s) {
    if (s.find(u' ') == U16::npos) return;  // most tags: a name alone
    U16 out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != u' ') {
            out += s[i++];
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && s[end] == u' ') ++end;
        bool nextToEquals = (i > 0 && s[i - 1] == u'=') || (end < s.size() && s[end] == u'=');
        if (!nextToEquals) out.append(end - i, u' ');
        i = end;
    }
    s = std::move(out);
}

// A picture's own attributes: its name stripped, a package picture loaded, its size noted.
void vexMarkupPicture(VexLabelComponent& component) {
    auto src = component.attribute("src");
    if (!src) return;
    std::string picture = VexRichLabel::stripURL(*src);
    component.attributes["src"] = picture;
    if (VexRichLabel::isPackagePictureName(picture)) component.img = qvs::Image::named(picture);
    auto width = component.attribute("width");
    auto height = component.attribute("height");
    if (width && height) {
        VexLabelImageSizes::shared().setSize(picture, {VexLabelStyle::markupLength(VexLabelStyle::intValue(*width)),
                                                       VexLabelStyle::markupLength(VexLabelStyle::intValue(*height))});
    }
}

}  // namespace

VexMarkupParser::VexMarkupParser(const std::string& markup) : source_(qvs::utf16::fromUtf8(markup)) {
    tail_.assign(source_.rbegin(), source_.rend());
    // Entities and tags only shorten the text, so the plain text is never longer than the source.
    head_.reserve(source_.size());
    steps_ += source_.size();
}

char16_t VexMarkupParser::plainAt(std::size_t i) const {
    return i < head_.size() ? head_[i] : tail_[tail_.size() - 1 - (i - head_.size())];
}

U16 VexMarkupParser::takeFront(std::size_t count) {
    count = std::min(count, tail_.size());
    U16 front(tail_.rbegin(), tail_.rbegin() + std::ptrdiff_t(count));
    tail_.resize(tail_.size() - count);
    steps_ += count;
    return front;
}

void VexMarkupParser::pushFront(const U16& text) {
    tail_.append(text.rbegin(), text.rend());
    steps_ += text.size();
}

void VexMarkupParser::moveToHead(std::size_t count) {
    count = std::min(count, tail_.size());
    head_.append(tail_.rbegin(), tail_.rbegin() + std::ptrdiff_t(count));
    tail_.resize(tail_.size() - count);
    steps_ += count;
}

// The text not yet read becomes the end of the plain text, all of it final.
void VexMarkupParser::joinTail() {
    head_.append(tail_.rbegin(), tail_.rend());
    tail_.clear();
}

// Where `needle` first starts in the text not yet read, letters compared without case; one
// pass over that text (Knuth-Morris-Pratt), however the needle repeats itself.
std::size_t VexMarkupParser::findInTail(const U16& needle) {
    if (needle.empty() || needle.size() > tail_.size()) return kNpos;
    // Most often the tag is next: no table needed to see it there.
    std::size_t front = 0;
    while (front < needle.size() && vexMarkupFold(tail_[tail_.size() - 1 - front]) == vexMarkupFold(needle[front])) ++front;
    steps_ += front + 1;
    if (front == needle.size()) return 0;
    std::vector<std::size_t>& border = border_;
    border.assign(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && vexMarkupFold(needle[i]) != vexMarkupFold(needle[k])) k = border[k - 1], ++steps_;
        if (vexMarkupFold(needle[i]) == vexMarkupFold(needle[k])) ++k;
        border[i] = k;
        ++steps_;
    }
    for (std::size_t i = 0, k = 0; i < tail_.size(); ++i) {
        const char16_t c = vexMarkupFold(tail_[tail_.size() - 1 - i]);
        while (k > 0 && c != vexMarkupFold(needle[k])) k = border[k - 1], ++steps_;
        if (c == vexMarkupFold(needle[k])) ++k;
        ++steps_;
        if (k == needle.size()) return i + 1 - needle.size();
    }
    return kNpos;
}

// "&lt;" then "&gt;" replaced, each without regard to case, left to right.
U16 VexMarkupParser::decode(const U16& text, std::size_t* replaced) {
    auto pass = [this](const U16& in, const char16_t* entity, char16_t by, std::size_t& count) {
        U16 out;
        out.reserve(in.size());
        for (std::size_t i = 0; i < in.size();) {
            std::size_t k = 0;
            while (k < 4 && i + k < in.size() && vexMarkupFold(in[i + k]) == entity[k]) ++k;
            steps_ += k + 1;
            if (k == 4) {
                out += by;
                i += 4;
                ++count;
            } else {
                out += in[i++];
            }
        }
        return out;
    };
    std::size_t count = 0;
    U16 out = pass(pass(text, u"&lt;", u'<', count), u"&gt;", u'>', count);
    if (replaced) *replaced = count;
    return out;
}

// White space at the scan position is passed over first and belongs to nothing.
U16 VexMarkupParser::scanUpTo(char16_t stop) {
    while (at_ < source_.size() && vexMarkupIsSpace(source_[at_])) ++at_, ++steps_;
    const std::size_t start = at_;
    while (at_ < source_.size() && source_[at_] != stop) ++at_, ++steps_;
    return source_.substr(start, at_ - start);
}

// The component spans the units from its position to `to` of the plain text, the ends moved off
// the middle of surrogate pairs so that a character is never cut in two.
void VexMarkupParser::closeAt(VexLabelComponent& component, std::size_t to) {
    const std::size_t size = plainSize();
    to = std::min(to, size);
    std::size_t from = std::min(std::size_t(std::max(component.position, 0)), to);
    if (from > 0 && from < size && U16_IS_TRAIL(plainAt(from)) && U16_IS_LEAD(plainAt(from - 1))) --from;
    if (to > 0 && to < size && U16_IS_TRAIL(plainAt(to)) && U16_IS_LEAD(plainAt(to - 1))) --to;
    steps_ += to - from;
    closed_.push_back({&component, from, to});
}

// The body loses the "/" that closes the tag and the spaces around "="; its first word names it.
std::string VexMarkupParser::startTagLabel(U16& body, bool& selfClosing) {
    steps_ += body.size();
    selfClosing = !body.empty() && body.back() == u'/';
    if (selfClosing) body.pop_back();
    vexMarkupCollapseEquals(body);
    std::string name = qvs::utf16::toUtf8(vexMarkupFirstWord(body));
    return name.empty() ? "rawText" : name;
}

std::shared_ptr<VexLabelComponent> VexMarkupParser::startTag(const U16& body, std::string label, bool selfClosing,
                                                             std::size_t position) {
    std::vector<U16> words = vexMarkupSplit(body);
    VexLabelComponent::Attributes attributes;
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::size_t eq = words[i].find(u'=');
        if (eq == kNpos) continue;
        attributes[qvs::utf16::toUtf8(words[i].substr(0, eq))] = qvs::utf16::toUtf8(words[i].substr(eq + 1));
    }
    auto component = VexLabelComponent::componentWithTag(std::move(label), static_cast<int>(position),
                                                         std::move(attributes));
    component->isClosure = selfClosing;
    if (component->tagLabel == "img") {
        component->text = " ";
        component->isClosure = true;
    }
    return component;
}

void VexMarkupParser::endTag(const std::string& name) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        VexLabelComponent& c = **it;
        ++steps_;
        if (c.tagLabel != name) continue;
        closeAt(c, head_.size());
        c.isClosure = true;
        open_.erase(std::next(it).base());
        break;
    }
}

std::shared_ptr<VexLabelComponentsStructure> VexMarkupParser::parse() {
    auto result = std::make_shared<VexLabelComponentsStructure>();
    int startTags = 0;
    bool finished = false;

    while (at_ < source_.size()) {
        U16 run = scanUpTo(u'<');
        if (startTags == 0 && !run.empty()) {
            // Entities before the first tag read as their characters, in the text and in the run.
            pushFront(decode(takeFront(run.size())));
            auto raw = VexLabelComponent::componentWithString(qvs::utf16::toUtf8(decode(run)), "rawText", {});
            raw->position = static_cast<int>(head_.size());
            raw->isClosure = true;
            result->components.push_back(raw);
        }
        U16 tagText = scanUpTo(u'>');
        if (tagText.empty()) break;
        if (at_ >= source_.size()) {
            // An unfinished tag at the end is cut off.
            joinTail();
            auto same = [](char16_t a, char16_t b) { return vexMarkupFold(a) == vexMarkupFold(b); };
            if (head_.size() >= tagText.size() &&
                std::equal(tagText.begin(), tagText.end(), head_.end() - std::ptrdiff_t(tagText.size()), same))
                head_.resize(head_.size() - tagText.size());
            finished = true;
            break;
        }
        ++at_;
        const U16 tag = tagText + u">";
        const std::size_t offset = findInTail(tag);
        if (offset == kNpos) break;
        U16 body = vexMarkupTrim(std::u16string_view(tagText).substr(1));
        if (!body.empty() && body.front() == u'/') {
            std::string name = qvs::utf16::toUtf8(vexMarkupFirstWord(std::u16string_view(body).substr(1)));
            if (!textTags_.empty() && textTags_.back().name == name) {
                // Closes a tag that was read as text.
                moveToHead(offset + tag.size());
                if (--textTags_.back().count == 0) textTags_.pop_back();
                continue;
            }
            U16 before = takeFront(offset);
            takeFront(tag.size());
            // Entities in the text since the last tag read as their characters.
            head_ += decode(before);
            endTag(name);
            continue;
        }
        bool selfClosing = false;
        std::string label = startTagLabel(body, selfClosing);
        if (!selfClosing && label != "img" && open_.size() >= VexMarkupParser::kMaxOpenTags) {
            moveToHead(offset + tag.size());
            if (!textTags_.empty() && textTags_.back().name == label) ++textTags_.back().count;
            else textTags_.push_back({std::move(label), 1});
            continue;
        }
        auto component = startTag(body, std::move(label), selfClosing, head_.size() + offset);
        moveToHead(offset);
        takeFront(tag.size());
        ++startTags;
        if (component->tagLabel == "img") {
            vexMarkupPicture(*component);
            pushFront(u" ");
        }
        result->components.push_back(component);
        if (component->tagLabel == "a") result->linkComponents.push_back(component);
        if (component->tagLabel == "img") result->imgComponents.push_back(component);
        if (!component->isClosure) open_.push_back(component);
    }

    if (!finished) joinTail();
    for (auto& c : open_) closeAt(*c, head_.size());
    result->plainTextData = qvs::utf16::toUtf8(head_);
    const std::string& text = result->plainTextData;
    const qvs::Utf16Index index(text);
    for (const Span& span : closed_) {
        // No screen lays out more of a text than this, so no more of a span is ever shown: 64
        // spans nested over another user's megabyte do not copy it 64 times.
        const std::size_t from = index.byteOffset(text, span.from);
        const std::string_view spanned = std::string_view(text).substr(from, index.byteOffset(text, span.to) - from);
        span.component->text = std::string(spanned.substr(0, qvs::utf16::utf8PrefixBytes(spanned, qvs::limits::kMaxLaidOutTextBytes)));
    }
    closed_.clear();
    return result;
}
