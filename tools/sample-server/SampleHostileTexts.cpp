#include "tools/sample-server/SampleHostileTexts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleHostile.h"

namespace qvs::sample {

namespace {

// Numbers a markup reader may take wrongly: past any bound either way, overflowing a double or an
// int, not numbers at all, or empty.
const char* const kBadNumbers[] = {"1e999", "-1e999", "nan", "inf", "-inf", "99999999999999999999999",
                                   "-2147483649", "2147483648", "0x7fffffff", "1e-999", "320.000001", "-0",
                                   "abc", "49", "-49", "1000", ""};
constexpr std::size_t kBadNumberCount = sizeof kBadNumbers / sizeof *kBadNumbers;

std::string badNumber(std::size_t i) { return kBadNumbers[i % kBadNumberCount]; }

std::string copiesOf(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string indentPiece(std::size_t i) { return "<p indent=" + badNumber(i) + ">术</p>"; }

std::string attributesPiece(std::size_t i) {
    static const char* const kColors[] = {"#zzzzzz", "#12345678", "notacolor", "#", "#fff", "'#fb7c6b"};
    const std::string v = badNumber(i), w = badNumber(i + 5), color = kColors[i % 6];
    switch (i % 5) {
    case 0:
        return "<font size=" + v + " color=" + color + " stroke=" + w + " kern=" + v + " underline=" + w +
               " style=bold face=" + v + ">字</font>";
    case 1: return "<p align=" + v + " indent=" + w + " linebreakmode=" + v + ">段</p>";
    case 2: return "<img src=female_2.png width=" + v + " height=" + w + ">";
    case 3: return "<u color=" + color + ">下</u><underlined color=" + v + ">线</underlined>";
    default: return "<a href=" + v + ">链</a><i>斜</i><b>粗</b>";
    }
}

std::string fontsPiece(std::size_t i) {
    // Faces named without spaces (markup splits its attributes at spaces): installed ones, styled
    // ones and names no machine has.
    static const char* const kFaces[] = {"C059", "P052-Bold", "Z003", "D050000L", "C059-BoldItalic", "NoSuchFace"};
    static const char* const kCharacters[] = {"术", "a", "😀", "W", "肿", "👩‍👩‍👧", "ي", "1"};
    const long size = long(i % 48) + 1;
    const long kern = long((i * 7) % 97) - 48;
    return "<font size=" + std::to_string(size) + " kern=" + std::to_string(kern) + " face=" + kFaces[i % 6] + ">" +
           kCharacters[i % 8] + "</font>";
}

std::string newFontsPiece(std::size_t i) {
    // Faces no machine has, faces it has, and none, each plain, bold, italic or both, with bold or
    // italic asked apart too. The whole points step fastest, then the face, the style and the
    // traits, and the hundredths follow the face, so that each run of pieces asks for fonts the
    // pieces before it did not, also of a reader that takes whole points only.
    static const char* const kFaces[] = {"",     "NoSuchFace", "C059",  "Z003", "Quvessa-Sans",
                                         "P052", "D050000L",   "Nope9", "C059x"};
    static const char* const kStyles[] = {"", "-Bold", "-Italic", "-BoldItalic"};
    static const char* const kTraits[] = {"", " style=bold", " style=italic"};
    static const char* const kCharacters[] = {"术", "a", "😀", "W", "肿", "ي", "1", "美"};
    constexpr std::size_t kPoints = 47, kFaceCount = sizeof kFaces / sizeof *kFaces;
    const std::size_t face = i / kPoints % kFaceCount;
    const std::size_t style = i / (kPoints * kFaceCount) % 4;
    const std::size_t traits = i / (kPoints * kFaceCount * 4) % 3;
    char size[16];
    std::snprintf(size, sizeof size, "%zu.%02zu", 1 + i % kPoints, 1 + i / kPoints % 99);
    std::string piece = "<font size=" + std::string(size);
    if (*kFaces[face]) piece += " face=" + std::string(kFaces[face]) + kStyles[style];
    return piece + kTraits[traits] + ">" + kCharacters[i % 8] + "</font>";
}

// A plain text that lasts: Chinese, an emoji of two UTF-16 units, Latin and a space in turn.
std::string megabytePiece(std::size_t) { return "很长很长的名字😀Name "; }

std::string longWordsPiece(std::size_t i) {
    if (i >= 999) return {};
    return (i == 0 ? "<font color=#2e2e2e size=48>" : "") + std::string(12000, char('a' + i % 26)) + "\n";
}

std::string clustersPiece(std::size_t i) {
    switch (i % 4) {
    case 0: return "a" + copiesOf("\u0301", 3000) + " ";                       // one letter, 3,000 marks
    case 1: return "\U0001F469" + copiesOf("\u200D\U0001F469", 1000) + " ";    // one joined emoji
    case 2: return copiesOf("术\u200D", 1000) + " ";                           // joiners between letters
    default:
        // Overrides and isolates opened and never closed, then text read backwards.
        return copiesOf("\u202E\u202D\u2067\u2066\u202B", 400) + "名字反转" + copiesOf("\u202C\u2069", 100) + " ";
    }
}

std::string deepTagsPiece(std::size_t) {
    // Each open tag at the largest size and spacing markup allows; the thousand past the nesting
    // bound are read as text.
    const std::string open = "<font size=48 kern=48>";
    return copiesOf(open, 64 + 1000) + "深" + copiesOf("</font>", 64 + 1000);
}

using Piece = std::function<std::string(std::size_t)>;

const std::map<std::string, Piece>& pieces() {
    static const std::map<std::string, Piece> all = {
        {"indents", indentPiece},       {"attributes", attributesPiece}, {"fonts", fontsPiece},
        {"long-words", longWordsPiece}, {"clusters", clustersPiece},     {"deep-tags", deepTagsPiece},
        {"new-fonts", newFontsPiece},   {"megabyte", megabytePiece},     {"megabyte-item-names", megabytePiece},
    };
    return all;
}

// Every string a screen shows: the shown texts, and the names, titles, places and facts of
// people, hospitals and items.
bool isShownString(const std::string& key) {
    static const char* const kMore[] = {"itemName", "name",     "city",     "province",      "address", "position",
                                        "workTime", "buildTime", "desc",    "businessHours", "suggest"};
    if (SampleHostile::isShownText(key)) return true;
    return std::any_of(std::begin(kMore), std::end(kMore), [&](const char* name) { return key == name; });
}

template <typename Visit>
void eachRewritten(nlohmann::json& value, const std::string& shape, const Visit& visit) {
    if (value.is_array()) {
        for (auto& element : value) eachRewritten(element, shape, visit);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, member] : value.items()) {
        if (member.is_string() && SampleHostileTexts::rewrites(shape, key)) visit(member);
        else eachRewritten(member, shape, visit);
    }
}

// Where the next text of "new-fonts" starts, for every reply of every server in the process.
std::atomic<std::size_t> nextNewFonts{0};

}  // namespace

const std::vector<std::string>& SampleHostileTexts::shapes() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = mixedShapes();
        for (const char* more : {"new-fonts", "megabyte", "megabyte-item-names"}) out.emplace_back(more);
        return out;
    }();
    return names;
}

const std::vector<std::string>& SampleHostileTexts::mixedShapes() {
    static const std::vector<std::string> names = {"indents", "attributes", "fonts", "long-words", "clusters",
                                                   "deep-tags"};
    return names;
}

bool SampleHostileTexts::isShape(const std::string& shape) { return pieces().count(shape) != 0; }

std::string SampleHostileTexts::text(const std::string& shape, std::size_t bytes, std::size_t first) {
    const auto found = pieces().find(shape);
    if (found == pieces().end()) return {};
    std::string out;
    for (std::size_t i = first; out.empty() || out.size() < bytes; ++i) {
        const std::string piece = found->second(i);
        if (piece.empty() || (!out.empty() && out.size() + piece.size() > bytes)) break;
        out += piece;
    }
    return out;
}

std::size_t SampleHostileTexts::wholeBytes(const std::string& shape) {
    if (shape == "long-words") return kLongestBytes;
    if (shape == "megabyte" || shape == "megabyte-item-names") return kMegabyte;
    return kWholeBytes;
}

bool SampleHostileTexts::rewrites(const std::string& shape, const std::string& key) {
    if (shape == "megabyte") return isShownString(key);
    if (shape == "megabyte-item-names") return key == "itemName";
    return SampleHostile::isShownText(key);
}

void SampleHostileTexts::rewrite(nlohmann::json& value, const std::string& shape) {
    std::size_t count = 0;
    eachRewritten(value, shape, [&](nlohmann::json&) { ++count; });
    if (count == 0) return;
    const std::size_t bytes = std::min(wholeBytes(shape), kReplyTextBytes / count);
    if (shape == "new-fonts") {
        eachRewritten(value, shape, [&](nlohmann::json& member) {
            member = text(shape, bytes, nextNewFonts.fetch_add(kNewFontsPerText));
        });
        return;
    }
    const std::string same = text(shape, bytes);
    eachRewritten(value, shape, [&](nlohmann::json& member) { member = same; });
}

}  // namespace qvs::sample
