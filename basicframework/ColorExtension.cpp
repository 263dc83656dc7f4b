/*
 * Turns colour texts and packed numbers into colours and reads colours back out.
 * colorWithHexString() and RGBWithString() share sixHexDigits(), while colorWithString() tries the
 * "rgb(...)" form first and then leaves the text to colorFromWords(), which handles "#", "0x" and
 * names. The fromHexValue() and fromShortHexValue() overloads unpack the numbers found on that
 * second path. colorWithString1() is the counterpart of stringFromColor() and expects the same
 * layout. The name table is the one piece of shared state.
 */
#include "basicframework/ColorExtension.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "basicframework/StringExtension.h"
#include "platform/foundation/Utf16.h"

using qvs::Color;

namespace ColorExtension {

namespace {

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The leading hexadecimal digits as one 32-bit number (0 when there are none).
std::uint32_t scanHex(std::u16string_view s) {
    std::uint32_t v = 0;
    for (char16_t c : s) {
        int d = hexDigit(c);
        if (d < 0) break;
        // Eight digits fill the 32 bits and a ninth would push the first one out; the callers here
        // pass at most eight.
        v = (v << 4) | std::uint32_t(d);
    }
    return v;
}

bool startsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

std::u16string upperCased(std::u16string_view s) {
    icu::UnicodeString u(false, s.data(), int32_t(s.size()));
    // The root locale keeps the result independent of the device language; Turkish rules, for
    // instance, would turn "i" into a dotted capital.
    u.toUpper(icu::Locale::getRoot());
    return std::u16string(u.getBuffer(), std::size_t(u.length()));
}

// The six digits left after the prefixes, or nothing.
std::optional<std::u16string> sixHexDigits(std::string_view text) {
    std::u16string s = upperCased(qvs::utf16::fromUtf8(StringExtension::trim(text)));
    if (s.size() < 6) return std::nullopt;
    // The text is already upper case, so this also matches "0x". The order of the two removals
    // matters: "0x#1a2b3c" loses both prefixes, while "#0x1a2b3c" loses only the "#", is left with
    // eight characters and is refused.
    if (startsWith(s, u"0X")) s.erase(0, 2);
    if (startsWith(s, u"#")) s.erase(0, 1);
    if (s.size() != 6) return std::nullopt;
    return s;
}

// Needs `at` within the text, which the six characters from sixHexDigits() ensure for 0, 2 and 4.
// The scan ends at the first character that is not a digit, so "1G" reads as 1 and "GG" as 0.
std::uint32_t pairValue(const std::u16string& s, std::size_t at) {
    return scanHex(std::u16string_view(s).substr(at, 2));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// intValue: leading blanks, a sign and the digits that follow; 0 when there are none.
long intValue(std::string_view s) {
    // The view may be a slice of a longer text with no terminator of its own, so strtol gets a
    // terminated copy.
    std::string copy(s);
    return std::strtol(copy.c_str(), nullptr, 10);
}

// A whole decimal number (blanks around allowed), or nothing.
std::optional<double> decimal(std::string_view s) {
    std::string copy(s);
    const char* begin = copy.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    // No progress means no number was found. After a number only blanks may follow, so "0.5 " is
    // accepted and "0.5x" is not.
    if (end == begin) return std::nullopt;
    while (*end && isBlank(*end)) ++end;
    if (*end) return std::nullopt;
    return v;
}

// The separator must not be empty, since the start would then never move on and the loop would not
// end. The result has at least one part, even for an empty text.
std::vector<std::string_view> split(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

// Split at every blank; neighbouring blanks give empty words, as the phone's split does.
std::vector<std::string_view> splitAtBlanks(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The extra round at the end of the text closes the last word. It also means that an empty
    // text yields one empty word, which lets colorFromWords() take the front without a check.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || isBlank(s[i])) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Built on first use and only read afterwards.
const std::map<std::string, Color>& nameTable() {
    // Keys must be lower case, because the word is lowered before it is looked up.
    static const std::map<std::string, Color> table = {
        {"clear", Color::clearColor()},         {"transparent", Color::clearColor()},
        {"red", Color::redColor()},             {"black", Color::blackColor()},
        {"darkgray", Color::darkGrayColor()},   {"lightgray", Color::lightGrayColor()},
        {"white", Color::whiteColor()},         {"gray", Color::grayColor()},
        {"green", Color::greenColor()},         {"blue", Color::blueColor()},
        {"cyan", Color::cyanColor()},           {"yellow", Color::yellowColor()},
        {"magenta", Color::magentaColor()},     {"orange", Color::orangeColor()},
        {"purple", Color::purpleColor()},       {"brown", Color::brownColor()},
    };
    return table;
}

std::optional<Color> colorFromWords(std::string_view text) {
    std::vector<std::string_view> words = splitAtBlanks(text);
    std::string_view word = words.front();
    double alphaValue = 1.0;
    // Alpha counts only when there are exactly two words: "red 0.5" is half transparent, but two
    // blanks in between make three words and the alpha is ignored. An alpha word that is not a
    // number reads as 0.
    bool alphaGiven = words.size() == 2;
    if (alphaGiven) alphaValue = std::strtod(std::string(words[1]).c_str(), nullptr);

    std::u16string w = qvs::utf16::fromUtf8(word);
    if (startsWith(w, u"#")) {
        std::u16string_view digits = std::u16string_view(w).substr(1);
        if (digits.size() == 3) return fromShortHexValue(scanHex(digits), alphaValue);
        if (digits.size() == 6) return fromHexValue(scanHex(digits), alphaValue);
        return std::nullopt;
    }
    if (startsWith(w, u"0x") || startsWith(w, u"0X")) {
        std::u16string_view digits = std::u16string_view(w).substr(2);
        // Eight digits carry their own alpha in the top byte, so "0x80FF0000" is red at 128/255,
        // about 0.5. An alpha word is not used by either "0x" form.
        if (digits.size() == 8) return fromHexValue(scanHex(digits));
        if (digits.size() == 6) return fromHexValue(scanHex(digits), 1.0);
        return std::nullopt;
    }
    auto found = nameTable().find(lower(word));
    if (found == nameTable().end()) return std::nullopt;
    // Without an alpha word a name keeps its own alpha, so that "clear" stays clear.
    return alphaGiven ? found->second.withAlpha(alphaValue) : found->second;
}

}  // namespace

std::optional<Color> colorWithHexString(std::string_view text) {
    auto digits = sixHexDigits(text);
    if (!digits) return std::nullopt;
    return Color::rgba(pairValue(*digits, 0) / 255.0, pairValue(*digits, 2) / 255.0, pairValue(*digits, 4) / 255.0, 1.0);
}

std::optional<Color> colorWithHexStringBeta(std::string_view text) {
    return colorWithHexString(text);
}

unsigned long RGBWithString(std::string_view text) {
    auto digits = sixHexDigits(text);
    if (!digits) return 0;
    return (pairValue(*digits, 0) << 16) | (pairValue(*digits, 2) << 8) | pairValue(*digits, 4);
}

Color fromHexValue(std::uint32_t hex, double alpha) {
    return Color::rgba(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

Color colorWithHexNumber(std::int32_t hex, double alpha) {
    // The cast keeps the bit pattern, so a negative number still unpacks by its bits; the top byte
    // is ignored because alpha is passed separately.
    return fromHexValue(static_cast<std::uint32_t>(hex), alpha);
}

Color fromHexValue(std::uint32_t hex) {
    // A top byte of zero cannot be told from an absent one, so 0x00FF0000 gives opaque red and
    // full transparency cannot be expressed here.
    double a = hex < 0x1000000u ? 1.0 : (hex >> 24) / 255.0;
    return fromHexValue(hex, a);
}

Color fromShortHexValue(std::uint32_t hex, double alpha) {
    // Dividing by 15 equals writing each digit twice: 8/15 is the same as 0x88/255.
    return Color::rgba(((hex >> 8) & 0xF) / 15.0, ((hex >> 4) & 0xF) / 15.0, (hex & 0xF) / 15.0, alpha);
}

Color fromShortHexValue(std::uint32_t hex) {
    return fromShortHexValue(hex, 1.0);
}

std::optional<Color> colorWithString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string s = StringExtension::trim(text);
    std::string_view rest = s;
    // Five characters are the least that hold both the opening and the closing part, so the
    // subtraction below cannot go under zero. "rgb(255,0,0)" has 12 characters and leaves the 7 of
    // "255,0,0".
    if (rest.size() >= 5 && rest.substr(0, 4) == "rgb(" && rest.back() == ')') {
        rest = rest.substr(4, rest.size() - 5);
        std::vector<std::string_view> parts = split(rest, ",");
        if (parts.size() == 3) {
            return Color::rgba(intValue(parts[0]) / 255.0, intValue(parts[1]) / 255.0, intValue(parts[2]) / 255.0, 1.0);
        }
    }
    // When the inside was not three parts, the text without its wrapper is tried as words, so
    // "rgb(red)" gives the same colour as "red".
    return colorFromWords(rest);
}

std::optional<Color> colorWithString1(std::string_view text) {
    std::string s = StringExtension::trim(text);
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') return std::nullopt;
    // The comma and blank are matched together, as stringFromColor() writes them; "{1,0,0,1}"
    // stays one part and is refused.
    std::vector<std::string_view> parts = split(std::string_view(s).substr(1, s.size() - 2), ", ");
    if (parts.size() != 4) return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        auto d = decimal(parts[std::size_t(i)]);
        if (!d) return std::nullopt;
        v[i] = *d;
    }
    return Color::rgba(v[0], v[1], v[2], v[3]);
}

int colorSpaceModel(const Color& color) {
    // colorSpaceString() switches on these numbers, so renumbering the model's enumerators changes
    // its texts.
    return static_cast<int>(color.model());
}

std::string colorSpaceString(const Color& color) {
    switch (colorSpaceModel(color)) {
    case -1: return "kCGColorSpaceModelUnknown";
    case 0: return "kCGColorSpaceModelMonochrome";
    case 1: return "kCGColorSpaceModelRGB";
    case 2: return "kCGColorSpaceModelCMYK";
    case 3: return "kCGColorSpaceModelLab";
    case 4: return "kCGColorSpaceModelDeviceN";
    case 5: return "kCGColorSpaceModelIndexed";
    case 6: return "kCGColorSpaceModelPattern";
    default: return "Not a valid color space";
    }
}

bool canProvideRGBComponents(const Color& color) {
    return color.model() == Color::Model::RGB || color.model() == Color::Model::Monochrome;
}

// A pattern has no components; it reads as zeroes rather than failing.
double red(const Color& color) {
    const auto& c = color.components();
    return c.empty() ? 0 : c[0];
}

double green(const Color& color) {
    const auto& c = color.components();
    if (c.empty()) return 0;
    // Outside RGB the first component serves for all three channels, so a grey of 0.5 reads as 0.5
    // in each and no component that might not exist is touched.
    return color.model() == Color::Model::RGB ? c[1] : c[0];
}

double blue(const Color& color) {
    const auto& c = color.components();
    if (c.empty()) return 0;
    return color.model() == Color::Model::RGB ? c[2] : c[0];
}

double alpha(const Color& color) {
    return color.alpha();
}

std::string stringFromColor(const Color& color) {
    char buf[128];
    // Three decimals are kept, so a component of 1/3 comes back from colorWithString1() as 0.333.
    std::snprintf(buf, sizeof buf, "{%0.3f, %0.3f, %0.3f, %0.3f}", red(color), green(color), blue(color), alpha(color));
    return buf;
}

std::string hexStringFromColor(const Color& color) {
    auto byte = [](double v) {
        if (v > 1) return 255;
        // Written as a negation so that NaN ends here too, since converting it to an integer is
        // undefined.
        if (!(v > 0)) return 0;
        // The fraction is dropped, not rounded: 0.5 gives 127.5 and so 127, written as 7F.
        return static_cast<int>(v * 255);
    };
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(red(color)), byte(green(color)), byte(blue(color)));
    return buf;
}

}  // namespace ColorExtension
