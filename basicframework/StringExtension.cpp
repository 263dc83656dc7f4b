/*
 * Works on UTF-8 text: digests, trimming, URL coding, pattern tests, scanning, measuring, query
 * strings and icon markup. The scanning functions turn the text into UTF-16 first, so their
 * indexes count units and not bytes. The query builders collect pairs of texts, joinPairs strings
 * them together and appendQuery puts the result behind an address. Key-value lists pass through a
 * JSON object on the way, which sorts the keys and keeps one value for each. Nothing is kept
 * between calls but compiled patterns, built on first use.
 */
#include "basicframework/StringExtension.h"

#include "basicframework/DataExtension.h"
#include "basicframework/IcuRegex.h"
#include "basicframework/ObjectExtension.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace StringExtension {

namespace {

using IcuRegex::unicode;

// The bytes a digest covers: as many bytes of the UTF-8 form as the text has UTF-16 units.
std::string digestInput(std::string_view s)
{
    std::u16string units = qvs::utf16::fromUtf8(s);
    std::string utf8 = qvs::utf16::toUtf8(units);
    // ASCII text is covered whole, as it has one byte per unit. Two Chinese characters are 2 units
    // but 6 bytes, so only the first 2 bytes are digested. Any change here changes every digest of
    // non-ASCII text.
    utf8.resize(std::min(utf8.size(), units.size()));
    return utf8;
}

std::span<const std::uint8_t> bytesOf(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The phone's white-space-and-newline set: the separators, tab to carriage return, and NEL.
bool isWhitespaceOrNewline(UChar32 c)
{
    // These are control characters to Unicode, not separators, so the category test below would
    // miss them.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    int8_t type = u_charType(c);
    // The no-break space U+00A0 is a space separator and counts; the zero-width space U+200B is a
    // format character and does not.
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    std::u16string ua = qvs::utf16::fromUtf8(a), ub = qvs::utf16::fromUtf8(b);
    UErrorCode status = U_ZERO_ERROR;
    // Full case folding over Unicode, so more than ASCII letters compare equal, and "ß" equals
    // "ss". An ICU error counts as unequal.
    int result = u_strCaseCompare(ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                                  static_cast<int32_t>(ub.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) && result == 0;
}

// Position of the first ASCII-case-insensitive occurrence of needle at or after from.
std::size_t findIgnoringAsciiCase(std::string_view haystack, std::string_view needle, std::size_t from)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The bound keeps haystack[i + j] inside the text; a needle longer than what is left is never
    // compared.
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && lower(haystack[i + j]) == lower(needle[j]))
            ++j;
        if (j == needle.size())
            return i;
    }
    return std::string_view::npos;
}

// The text of a key or value of a query array: a text itself or a number's text.
std::optional<std::string> textOrNumber(const nlohmann::json& value)
{
    // Booleans, nulls, arrays and objects give nothing, which makes queryStringFromArray leave the
    // pair out.
    if (value.is_string() || value.is_number())
        return ObjectExtension::asNSString(value);
    return std::nullopt;
}

// Joins the pairs as they are; any percent-encoding has to be done by the caller beforehand.
std::string joinPairs(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out;
    for (const auto& [key, value] : pairs) {
        // The first pair leaves at least its "=" behind, so the test holds even when key and value
        // are both empty.
        if (!out.empty())
            out += '&';
        out += key;
        out += '=';
        out += value;
    }
    return out;
}

nlohmann::json dictionaryFromKeyValues(const nlohmann::json& keyValues)
{
    nlohmann::json dictionary = nlohmann::json::object();
    if (!keyValues.is_array())
        return dictionary;
    // A last key without a value is left out; writing the bound as i + 1 also avoids an underflow
    // of size() - 1 on an empty array.
    for (std::size_t i = 0; i + 1 < keyValues.size(); i += 2) {
        const auto& key = keyValues[i];
        const auto& value = keyValues[i + 1];
        // A null ends the list, as in a nil-terminated argument list: ["a", 1, null, 2, "c", 3]
        // gives only {"a": 1}.
        if (key.is_null() || value.is_null())
            break;
        // A repeated key takes its last value.
        dictionary[ObjectExtension::asNSString(key).value_or("")] = value;
    }
    return dictionary;
}

std::string appendQuery(std::string_view url, const std::string& query)
{
    std::string out(url);
    out += url.find('?') != std::string_view::npos ? '&' : '?';
    out += query;
    return out;
}

}  // namespace

// Digests

std::string MD5(std::string_view s) { return DataExtension::MD5String(bytesOf(digestInput(s))); }

std::optional<Bytes> MD5Data(std::string_view) { return std::nullopt; }

std::string SHA1(std::string_view s)
{
    std::string input = digestInput(s);
    // A SHA-1 digest is 20 bytes, so the result has 40 hexadecimal digits.
    Bytes digest(20);
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha1(), nullptr);
    return DataExtension::hexString(digest, false);
}

// Cleaning and shaping

std::string trim(std::string_view s)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto size = static_cast<int32_t>(s.size());
    int32_t start = 0;
    while (start < size) {
        int32_t next = start;
        UChar32 c;
        // Decodes a whole character at a time, since blanks such as U+3000 take several bytes.
        // Malformed bytes read as U+FFFD, which is no blank, so trimming stops there and keeps
        // them.
        U8_NEXT_OR_FFFD(bytes, next, size, c);
        if (!isWhitespaceOrNewline(c))
            break;
        start = next;
    }
    int32_t end = size;
    // Going back no further than start makes a text of blanks alone come out empty instead of
    // crossing the two ends.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV_OR_FFFD(bytes, start, previous, c);
        if (!isWhitespaceOrNewline(c))
            break;
        end = previous;
    }
    return std::string(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::string unwrap(std::string_view s)
{
    // The length test comes first: front() and back() need a text that is not empty, and a lone
    // quote must not serve as both ends. One layer is removed, so "'a'" in double quotes keeps its
    // apostrophes.
    if (qvs::utf16::length(s) > 1 &&
        ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

std::string repeat(std::string_view s, std::size_t count)
{
    std::string out;
    out.reserve(s.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += s;
    return out;
}

std::string normalize(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        // Skips the second slash of each pair, so "a//b" gives "a/b" and three slashes leave two.
        // The pair after a scheme is folded as well.
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/')
            ++i;
    }
    return out;
}

Bytes data(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::optional<qvs::Date> date(std::string_view s)
{
    qvs::DateFormatter format("yyyy-MM-dd HH:mm:ss");
    format.setTimeZone("UTC");
    // The pattern is 19 characters long; whatever follows, such as fractions of a second, is cut
    // off before parsing.
    auto parsed = format.date(qvs::utf16::substring(s, 0, 19));
    if (!parsed)
        return std::nullopt;
    // The server writes these times one hour behind the local zone.
    return *parsed + std::chrono::duration<double>(qvs::TimeZone::secondsFromGMT(*parsed) + 3600);
}

std::vector<std::string> allURLs(std::string_view s)
{
    std::vector<std::string> found;
    std::size_t position = 0;
    while (true) {
        // npos is the largest value, so min picks whichever scheme occurs first and gives npos
        // only when neither does.
        std::size_t start = std::min(findIgnoringAsciiCase(s, "http://", position),
                                     findIgnoringAsciiCase(s, "https://", position));
        if (start == std::string_view::npos)
            break;
        // Only a space ends an address; tabs, line breaks and punctuation stay part of it.
        std::size_t blank = s.find(' ', start);
        if (blank == std::string_view::npos) {
            found.emplace_back(s.substr(start));
            break;
        }
        found.emplace_back(s.substr(start, blank - start));
        position = blank;
    }
    return found;
}

std::string URLEncoding(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        // The unreserved characters of URLs stay; every other byte is encoded on its own, so "a b"
        // gives "a%20b" and a three-byte character becomes three escapes.
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            const std::uint8_t byte = c;
            out += '%';
            out += DataExtension::hexString({&byte, 1}, true);
        }
    }
    return out;
}

std::optional<std::string> URLDecoding(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%') {
            // Both digits must be there: "%41" gives "A", while "%4" at the end or "%zz" makes the
            // whole decoding fail.
            auto byte = i + 2 < s.size() ? DataExtension::bytesFromHex(s.substr(i + 1, 2)) : std::nullopt;
            if (!byte)
                return std::nullopt;
            out += static_cast<char>((*byte)[0]);
            // Steps over the two digits; the loop's own increment passes the "%".
            i += 2;
        } else {
            out += s[i];
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(out.data());
    const auto size = static_cast<int32_t>(out.size());
    // The escapes can spell any bytes, so the result is checked as UTF-8 afterwards. U8_NEXT gives
    // a negative value for a malformed sequence, and "%FF" therefore yields nothing.
    for (int32_t i = 0; i < size;) {
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (c < 0)
            return std::nullopt;
    }
    return out;
}

// Comparisons and tests

bool empty(std::string_view s) { return s.empty(); }
bool notEmpty(std::string_view s) { return !s.empty(); }
bool is(std::string_view s, std::string_view other) { return s == other; }
bool isNot(std::string_view s, std::string_view other) { return s != other; }

bool match(std::string_view s, std::string_view pattern)
{
    // Compiled on each call, as the pattern comes from the caller. A hit anywhere in the text is
    // enough, in either case; a pattern that must cover the text needs its own anchors.
    auto compiled = IcuRegex::compile(pattern, UREGEX_CASE_INSENSITIVE);
    return IcuRegex::findsIn(compiled.get(), unicode(s));
}

bool matchAnyOf(std::string_view s, const nlohmann::json& array) { return isValueOf(s, array, true); }

bool isValueOf(std::string_view s, const nlohmann::json& array) { return isValueOf(s, array, false); }

bool isValueOf(std::string_view s, const nlohmann::json& array, bool caseInsens)
{
    if (!array.is_array())
        return false;
    for (const auto& element : array) {
        // Only string elements can match: the text "1" does not equal the number 1.
        if (!element.is_string())
            continue;
        const auto& text = element.get_ref<const std::string&>();
        // The exact comparison is by bytes, the other by case folding in equalIgnoringCase.
        if (caseInsens ? equalIgnoringCase(s, text) : s == text)
            return true;
    }
    return false;
}

namespace {

constexpr char kUserNamePattern[] = R"((^[A-Za-z0-9]{3,20}$))";
constexpr char kChineseUserNamePattern[] = "(^[A-Za-z0-9一-龥]{3,20}$)";
constexpr char kPasswordPattern[] = R"((^[A-Za-z0-9]{6,20}$))";
constexpr char kEmailPattern[] = R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})";
constexpr char kUrlPattern[] = R"(http(s)?:\/\/([\w-]+\.)+[\w-]+(\/[\w- .\/?%&=]*)?)";
// At least one character, and none of those listed; an empty text fails.
constexpr char kNormalPattern[] = R"(([^%&',;=!~?$]+))";

// The pattern covers the whole text; each pattern is compiled once, on first use.
template <const char* Pattern>
bool wholeMatchOf(std::string_view s)
{
    // Each pattern is a template argument, so each instantiation has its own static and no lookup
    // is needed.
    static const auto compiled = IcuRegex::compile(Pattern);
    return IcuRegex::matchesWhole(compiled.get(), unicode(s));
}

}  // namespace

bool isUserName(std::string_view s) { return wholeMatchOf<kUserNamePattern>(s); }
bool isChineseUserName(std::string_view s) { return wholeMatchOf<kChineseUserNamePattern>(s); }
bool isPassword(std::string_view s) { return wholeMatchOf<kPasswordPattern>(s); }
bool isEmail(std::string_view s) { return wholeMatchOf<kEmailPattern>(s); }
bool isUrl(std::string_view s) { return wholeMatchOf<kUrlPattern>(s); }
bool isNormal(std::string_view s) { return wholeMatchOf<kNormalPattern>(s); }

bool isTelephone(std::string_view s)
{
    // One match suffices. The patterns know digits only, so a number with blanks, hyphens or "+86"
    // is refused: "13812345678" passes by the first, "01012345678" by the second.
    static const std::unique_ptr<icu::RegexPattern> patterns[] = {
        IcuRegex::compile(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),          // any mobile number
        IcuRegex::compile(R"(^0(10|2[0-5789]|\d{3})\d{7,8}$)"),               // fixed line with area code
        IcuRegex::compile(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),             // the three networks' ranges
        IcuRegex::compile(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
        IcuRegex::compile(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
    };
    icu::UnicodeString text = unicode(s);
    for (const auto& pattern : patterns)
        if (IcuRegex::matchesWhole(pattern.get(), text))
            return true;
    return false;
}

bool isIPAddress(std::string_view s)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = s.find('.', start);
        // Takes the rest of the text when no dot is left, so a text without dots is one part and
        // fails the count below.
        parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() != 4)
        return false;
    for (std::string_view part : parts) {
        // Must stay beside the range test, which has only an upper bound and would let "-1"
        // through.
        if (part.find_first_not_of("1234567890") != std::string_view::npos)
            return false;
        // 255 is refused in every position, broadcast and netmask texts included.
        if (ObjectExtension::integerValue(part) > 254)
            return false;
    }
    return true;
}

// Scanning

std::optional<std::string> substringFromIndex(std::string_view s, std::size_t index, std::string_view charset)
{
    return substringFromIndex(s, index, charset, nullptr);
}

// The text from index up to the first unit that is in charset. With "a=b" and "=", index 0 gives
// "a" and an endOffset of 2, index 2 gives "b" and 3, and index 3 gives nothing, which ends a
// scanning loop. When nothing is returned, endOffset is left untouched.
std::optional<std::string> substringFromIndex(std::string_view s, std::size_t index, std::string_view charset,
                                              std::size_t* endOffset)
{
    std::u16string units = qvs::utf16::fromUtf8(s);
    if (units.empty() || index >= units.size())
        return std::nullopt;
    std::u16string members = qvs::utf16::fromUtf8(charset);
    std::size_t end = index;
    while (end < units.size() && members.find(units[end]) == std::u16string::npos)
        ++end;
    if (endOffset)
        *endOffset = end < units.size() ? end + 1 : units.size();
    return qvs::utf16::toUtf8(std::u16string_view(units).substr(index, end - index));
}

// The counterpart of substringFromIndex: the length of the run of units from index that are in
// charset, so "aab" with "a" gives 2 from index 0.
std::size_t countFromIndex(std::string_view s, std::size_t index, std::string_view charset)
{
    std::u16string units = qvs::utf16::fromUtf8(s);
    // An index outside the text gives the largest size_t, which tells it apart from a run of
    // length 0. Check for it before adding the result to an index.
    if (units.empty() || index >= units.size())
        return std::numeric_limits<std::size_t>::max();
    std::u16string members = qvs::utf16::fromUtf8(charset);
    std::size_t end = index;
    while (end < units.size() && members.find(units[end]) != std::u16string::npos)
        ++end;
    return end - index;
}

// Measuring

namespace {

// The bound the measuring calls give the free side.
constexpr double kUnboundedSide = 999999;

}  // namespace

// Wraps at the given width and leaves the height practically free.
qvs::Size sizeWithFontByWidth(std::string_view s, const qvs::Font& font, double width)
{
    return qvs::measureText(s, font, {width, kUnboundedSide});
}

// Limits the height and leaves the width practically free.
qvs::Size sizeWithFontByHeight(std::string_view s, const qvs::Font& font, double height)
{
    return qvs::measureText(s, font, {kUnboundedSide, height});
}

// Building

std::string queryStringFromDictionary(const nlohmann::json& dictionary)
{
    return queryStringFromDictionary(dictionary, true);
}

// Pairs come out in the object's key order: {"b": 2, "a": "x y"} gives "a=x%20y&b=2". Only values
// are encoded, keys go in as they are, and anything but an object gives an empty text.
std::string queryStringFromDictionary(const nlohmann::json& dictionary, bool encoding)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (dictionary.is_object()) {
        for (const auto& [key, value] : dictionary.items()) {
            // A null value has no text; it goes out empty rather than as "(null)".
            std::string text = ObjectExtension::asNSString(value).value_or("");
            pairs.emplace_back(key, encoding ? URLEncoding(text) : text);
        }
    }
    return joinPairs(pairs);
}

// Keeps the array's order and its repeated keys, which a dictionary would lose: ["id", 7, "x",
// null, "id", 8] gives "id=7&id=8". An unusable pair is skipped and the rest still goes out.
std::string queryStringFromArray(const nlohmann::json& array)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (array.is_array()) {
        for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
            auto key = textOrNumber(array[i]);
            auto value = textOrNumber(array[i + 1]);
            if (key && value)
                pairs.emplace_back(*key, URLEncoding(*value));
        }
    }
    return joinPairs(pairs);
}

std::string queryStringFromKeyValues(const nlohmann::json& keyValues)
{
    // Going through the dictionary means sorted keys, one value per key and a stop at the first
    // null.
    return queryStringFromDictionary(dictionaryFromKeyValues(keyValues));
}

std::string stringWithIntOverTenthousand(int count)
{
    if (count < 0)
        count = 0;
    if (count <= 9999)
        return std::to_string(count);
    // Whole ten-thousands, with "+" for any remainder: 9999 stays "9999", 10000 gives "1万" and
    // 12345 gives "1万+".
    return std::to_string(count / 10000) + "万" + (count % 10000 != 0 ? "+" : "");
}

namespace {

// The user-type and level icons of the rich-text label, by type.
constexpr const char* kIconNames[] = {
    "male_2.png",         "female_2.png",     "Quvessa_icon22@2x.png", "crown_icon22@2x.png",
    "doctorpro_icon.png", "hospitalpro_icon.png", "owner_icon.png",    "specialist_icon22@2x.png",
    "level_heart.png",    "level_diamond.png", "level_crown.png",
};
// The type is the index into kIconNames, so the order of the names is fixed. The first eight need
// no size; the level icons 8 to 10, which QVSTypeConverter::getLevelString asks for, are open only
// to the overload with a size.
constexpr int kUserTypeIconCount = 8;
constexpr int kIconCount = sizeof kIconNames / sizeof kIconNames[0];

}  // namespace

std::optional<std::string> stringVexRichLabelWithType(int type)
{
    if (type < 0 || type >= kUserTypeIconCount)
        return std::nullopt;
    return std::string("<img src='") + kIconNames[type] + "'>";
}

std::optional<std::string> stringVexRichLabelWithType(int type, qvs::Size size)
{
    if (type < 0 || type >= kIconCount)
        return std::nullopt;
    char dimensions[128];
    // "%f" writes six decimals, so a width of 15 reads "width=15.000000". The tag's closing
    // bracket is part of this text.
    std::snprintf(dimensions, sizeof dimensions, " width=%f height=%f>", size.width, size.height);
    return std::string("<img src='") + kIconNames[type] + "'" + dimensions;
}

std::string urlByAppendingDict(std::string_view url, const nlohmann::json& dictionary)
{
    return appendQuery(url, queryStringFromDictionary(dictionary));
}

std::string urlByAppendingArray(std::string_view url, const nlohmann::json& array)
{
    return appendQuery(url, queryStringFromArray(array));
}

std::string urlByAppendingKeyValues(std::string_view url, const nlohmann::json& keyValues)
{
    // Converts the list here and lets urlByAppendingDict encode the values and choose the
    // separator.
    return urlByAppendingDict(url, dictionaryFromKeyValues(keyValues));
}

std::string APPEND(std::string_view s, std::string_view text)
{
    std::string out(s);
    out += text;
    return out;
}

std::string LINE(std::string_view s, std::string_view text) { return APPEND(s, text) + '\n'; }

std::string LINE(std::string_view s) { return APPEND(s, "\n"); }

std::string REPLACE(std::string_view s, std::string_view target, std::string_view replacement)
{
    // An empty target is found at every position without moving on, so the loop below would never
    // end.
    if (target.empty())
        return std::string(s);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = s.find(target); at != std::string_view::npos; at = s.find(target, from)) {
        out += s.substr(from, at - from);
        out += replacement;
        // Continues behind the match in the source text, so a replacement containing the target is
        // not replaced again, and "aaa" with "aa" to "b" gives "ba".
        from = at + target.size();
    }
    out += s.substr(from);
    return out;
}

}  // namespace StringExtension
