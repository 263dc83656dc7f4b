#include "tools/sample-server/SampleHostile.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleHostileTexts.h"

namespace qvs::sample {

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string longText() {
    // Lines of a diary that goes on and on, with a little markup among them.
    const std::string line = "术后第一天，<b>肿</b>得厉害，冰敷了一整天，晚上睡不着。\n";
    std::string text;
    text.reserve(SampleHostile::kLongTextBytes + line.size());
    while (text.size() < SampleHostile::kLongTextBytes) text += line;
    return text;
}

std::string linkText() {
    // Schemes hidden from a naive prefix check, each in a markup link.
    const char* targets[] = {" javascript:alert(3)",        "java\tscript:alert(3)", "java\nscript:alert(3)",
                             "\x01javascript:alert(3)",     "\u200Bjavascript:alert(3)", " file:///etc/passwd",
                             "JavaScript:alert(document.cookie)"};
    std::string text = "看看这些链接：";
    int n = 0;
    for (const char* target : targets)
        text += "<a href='" + std::string(target) + "'>链接" + std::to_string(++n) + "</a> ";
    return text;
}

const char* const kShownTexts[] = {"content",      "comment",    "sourceComment", "nickname", "introduction",
                                   "hospitalName", "doctorName", "title",         "summery"};

struct Round {
    std::size_t next;
    bool longTaken = false;
    std::size_t bytes = 0;  // of the texts taken
};

// The texts of one reply together: the largest (the long one) is taken at most once and the
// others while they fit, so that a reply of hundreds of shown texts (every hospital's name) stays
// one the app takes in; past it each takes the shortest kind.
constexpr std::size_t kTextsBytes = 6 << 20;

void rewriteValue(nlohmann::json& value, Round& round) {
    const auto& texts = SampleHostile::texts();
    if (value.is_array()) {
        for (auto& element : value) rewriteValue(element, round);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, member] : value.items()) {
        if (!member.is_string() || !SampleHostile::isShownText(key)) {
            rewriteValue(member, round);
            continue;
        }
        // The next kind in turn that the reply still has room for.
        const SampleHostileText* pick = nullptr;
        for (std::size_t tries = 0; tries < texts.size() && !pick; ++tries) {
            const SampleHostileText& next = texts[round.next++ % texts.size()];
            const std::size_t size = next.text.size();
            if (size >= SampleHostile::kLongTextBytes && round.longTaken) continue;
            if (round.bytes + size <= kTextsBytes) pick = &next;
        }
        if (!pick) {
            pick = &*std::min_element(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
                return a.text.size() < b.text.size();
            });
        }
        if (pick->text.size() >= SampleHostile::kLongTextBytes) round.longTaken = true;
        round.bytes += pick->text.size();
        member = pick->text;
    }
}

}  // namespace

const std::vector<SampleHostileText>& SampleHostile::texts() {
    static const std::vector<SampleHostileText> all = {
        {"nesting", repeated("<b>", 10000) + "深" + repeated("</b>", 10000)},
        {"control characters", std::string("控制\x01\x02\x07\x08字符\x1b[31m红\x1b[0m\x7f\r\n\t\v\f") +
                                   std::string("\0后面", 7) + "\u0085\u2028\u2029\uFEFF\uFFFD"},
        {"links", linkText()},
        {"right-to-left", "\u202Eetirovaf\u202C 名字 \u2067عربى\u2069 \u202Dlrm\u202C\u200F!\u202E" +
                              repeated("\u202E反", 200)},
        {"zero-width joiners", repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 300) +
                                   repeated("a\u200D", 2000) + repeated("\u200B\u200C\u2060", 300)},
        {"emoji", repeated("\U0001F600", 10000)},
        {"long", longText()},
        // In the largest font markup allows, each line end a line of its own: a floor tens of
        // thousands of lines tall.
        {"line ends", "<font size=48>" + repeated("\n", 19900)},
    };
    static const std::vector<SampleHostileText> withShapes = [] {
        std::vector<SampleHostileText> out = all;
        for (const std::string& shape : SampleHostileTexts::mixedShapes())
            out.push_back({shape.c_str(), SampleHostileTexts::text(shape, SampleHostileTexts::kMixedBytes)});
        return out;
    }();
    return withShapes;
}

bool SampleHostile::isShownText(const std::string& key) {
    for (const char* name : kShownTexts)
        if (key == name) return true;
    return false;
}

void SampleHostile::rewrite(const std::string& path, nlohmann::json& value) {
    Round round{stableHash(path) % texts().size()};
    rewriteValue(value, round);
}

void SampleHostile::deepen(const std::string& path, std::string& body) {
    if (path != "/api/beautify/list/1" && path != "/api/article/list/1") return;
    {
        std::lock_guard guard(mutex_);
        if (asked_[path]++ % 2 != 0) return;
    }
    // Spliced into the text: no JSON value of ours is held or written that deep.
    const std::string list = R"("listData":[{)";
    const auto at = body.find(list);
    if (at == std::string::npos) return;
    std::string deep = R"("deep":)";
    deep.reserve(deep.size() + 2 * kDeepLevels + 1);
    deep.append(kDeepLevels, '[');
    deep.append(kDeepLevels, ']');
    deep += ',';
    body.insert(at + list.size(), deep);
}

}  // namespace qvs::sample
