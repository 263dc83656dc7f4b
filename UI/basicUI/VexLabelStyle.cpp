/*
 * Turns the strings of markup attributes into typed style values. Small readers handle one number,
 * length or colour each, and paragraphStyle and fontAttributes combine them for a whole tag.
 * Unusable input is either brought into range or leaves the field at its earlier value, so no
 * reader reports an error. Nothing here keeps state between calls.
 */
#include "UI/basicUI/VexLabelStyle.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/BoundedNumber.h"
#include "platform/foundation/InputLimits.h"

namespace VexLabelStyle {

namespace {

// The most a stroke's width is, in percent of the font's size: an outline as wide as the font's
// size hides the letters already.
constexpr int kMostStrokePercent = 100;

}  // namespace

int intValue(const std::string& value) {
    const long long v = std::strtoll(value.c_str(), nullptr, 10);
    // Clamped before the cast, so "99999999999" gives 2147483647 rather than a wrapped number.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

double markupLength(double points) {
    return qvs::boundedNumber(points, 0, qvs::limits::kMaxMarkupLength);
}

qvs::TextAlignment alignmentFromNumber(int alignment) {
    switch (alignment) {
    case 1: return qvs::TextAlignment::Right;
    case 2: return qvs::TextAlignment::Center;
    case 3: return qvs::TextAlignment::Justified;
    // Natural alignment (4) and unknown numbers land here too.
    default: return qvs::TextAlignment::Left;
    }
}

qvs::LineBreakMode lineBreakModeFromNumber(int mode) {
    // The cast below relies on the enum's values following the numbers 0 to 5, so anything else
    // has to be turned away first.
    if (mode < 0 || mode > 5) return qvs::LineBreakMode::WordWrap;
    return static_cast<qvs::LineBreakMode>(mode);
}

bool isTruncating(int mode) { return mode >= 3 && mode <= 5; }

std::optional<qvs::Color> colorFromValue(const std::string& value) {
    if (value.empty() || value.front() != '#') return qvs::Color::named(value);
    std::string hex;
    // "##ff8000 " becomes "ff8000 " here and "ff8000" once trimmed.
    for (char c : value)
        if (c != '#') hex += c;
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!hex.empty() && isBlank(hex.back())) hex.pop_back();
    hex.erase(hex.begin(), std::find_if_not(hex.begin(), hex.end(), isBlank));
    // Short forms are refused: "#fff" leaves three digits and gives nothing.
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return qvs::Color::fromHex(hex);
}

std::string withoutSingleQuotes(std::string value) {
    value.erase(std::remove(value.begin(), value.end(), '\''), value.end());
    return value;
}

qvs::ParagraphStyle paragraphStyle(int alignment, const VexLabelComponent::Attributes& attributes) {
    qvs::ParagraphStyle style;
    style.alignment = alignmentFromNumber(alignment);
    // The defaults come first, so an attribute that is missing or matches no known word leaves
    // them standing.
    style.lineBreakMode = qvs::LineBreakMode::CharWrap;
    style.lineSpacing = 5;
    style.lineHeightMultiple = 1.0;
    if (auto it = attributes.find("align"); it != attributes.end()) {
        // "Center" with a capital matches none of these and keeps the label's own alignment.
        static const std::pair<const char*, int> kAligns[] = {{"left", 0}, {"right", 1}, {"center", 2}, {"justify", 3}};
        for (const auto& [name, number] : kAligns)
            if (it->second == name) style.alignment = alignmentFromNumber(number);
    }
    if (auto it = attributes.find("linebreakmode"); it != attributes.end()) {
        // A word's index is its mode number, so the order must stay in step with
        // lineBreakModeFromNumber.
        static const char* const kModes[] = {"wordwrap",       "charwrap",       "clipping",
                                             "truncatinghead", "truncatingtail", "truncatingmiddle"};
        for (int mode = 0; mode < 6; ++mode)
            if (it->second == kModes[mode]) style.lineBreakMode = lineBreakModeFromNumber(mode);
    }
    if (auto it = attributes.find("indent"); it != attributes.end())
        style.firstLineHeadIndent = markupLength(std::strtod(it->second.c_str(), nullptr));
    return style;
}

qvs::TextAttributes fontAttributes(const VexLabelComponent::Attributes& attributes, const qvs::Font& base) {
    qvs::TextAttributes out;
    // Face and size are only noted in the loop because they name one font together, and neither
    // can be applied before the other is known.
    std::optional<std::string> face, size;
    for (const auto& [name, raw] : attributes) {
        std::string value = withoutSingleQuotes(raw);
        if (name == "color") {
            if (auto color = colorFromValue(value)) out.foregroundColor = *color;
        } else if (name == "stroke") {
            // A width out of range is pulled to the nearer end: -250 becomes -100.
            out.strokeWidth = std::clamp(intValue(value), -kMostStrokePercent, kMostStrokePercent);
        } else if (name == "kern") {
            const int kern = intValue(value);
            if (std::abs(kern) <= qvs::limits::kMaxMarkupFontSize) out.kern = kern;
        } else if (name == "underline") {
            int u = intValue(value);
            if (u == 1) out.underlineStyle = qvs::UnderlineStyle::Single;
            if (u == 2) out.underlineStyle = qvs::UnderlineStyle::Double;
        } else if (name == "style") {
            // The same point larger as the label's "b" tag. VexRichLabel::takesFont recognises
            // exactly this size as the label's own bold, so the two must change together.
            if (value == "bold") out.font = qvs::Font::boldSystemFont(base.pointSize() + 1);
            if (value == "italic") out.font = qvs::Font::italicSystemFont(base.pointSize());
        } else if (name == "face") {
            face = value;
        } else if (name == "size") {
            size = value;
        }
    }
    // Runs after the loop, so a usable face or size replaces the font that "style" chose. With a
    // base of 14, bold and size 20 together first give bold at 15, then the base font at 20.
    if (face || size) {
        // A size such as "x" reads as 0 and fails the check below, which also drops a face given
        // with it.
        double points = size ? intValue(*size) : base.pointSize();
        // A size of nothing or less names no font, nor does one past the bound of other
        // users' markup.
        if (points > 0 && points <= qvs::limits::kMaxMarkupFontSize) {
            if (face) {
                // When the face is not installed, a font set by "style" remains; otherwise the
                // field stays unset and the text keeps its font.
                if (auto installed = qvs::Font::installed(*face, points)) out.font = *installed;
            } else {
                out.font = base.withSize(points);
            }
        }
    }
    return out;
}

}  // namespace VexLabelStyle
