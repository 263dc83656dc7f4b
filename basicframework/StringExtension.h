#pragma once
// Extensions of text used all over the app: trimming, the digests the server compares,
// validators, percent-encoding and query strings, count texts and the picture markup of the
// rich-text label. Text is UTF-8; lengths, indexes and "characters" are UTF-16 code units,
// as the phone counts them. Nothing here holds state; any thread may call.
//
// Where the phone answered nil these answer an empty optional. Arrays and dictionaries of
// loose values are nlohmann::json.

#include "platform/foundation/Date.h"
#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qvs {
class Font;
}

namespace StringExtension {

using Bytes = std::vector<std::uint8_t>;

// Digests. The server compares password and device-code hashes made this way: the digest
// covers as many bytes of the UTF-8 form as the text has UTF-16 units, a prefix for non-ASCII.
std::string MD5(std::string_view s);     // 32 upper-case hexadecimal digits
std::optional<Bytes> MD5Data(std::string_view s);  // always nothing
std::string SHA1(std::string_view s);    // 40 lower-case hexadecimal digits

// Cleaning and shaping; each returns a new text.
std::string trim(std::string_view s);
std::string unwrap(std::string_view s);
std::string repeat(std::string_view s, std::size_t count);
std::string normalize(std::string_view s);
Bytes data(std::string_view s);
// "yyyy-MM-dd HH:mm:ss" from the first 19 characters, read in UTC and moved on by the local
// zone's offset plus one hour; nothing when it does not parse.
std::optional<qvs::Date> date(std::string_view s);
std::vector<std::string> allURLs(std::string_view s);
std::string URLEncoding(std::string_view s);
std::optional<std::string> URLDecoding(std::string_view s);

// Comparisons and tests.
bool empty(std::string_view s);
bool notEmpty(std::string_view s);
bool is(std::string_view s, std::string_view other);
bool isNot(std::string_view s, std::string_view other);
// A case-insensitive search for the pattern anywhere in the text; false when it does not compile.
bool match(std::string_view s, std::string_view pattern);
// Equal, ignoring case, to a text element of the array.
bool matchAnyOf(std::string_view s, const nlohmann::json& array);
// Equal to a text element of the array (ignoring case when asked); other elements are skipped.
bool isValueOf(std::string_view s, const nlohmann::json& array);
bool isValueOf(std::string_view s, const nlohmann::json& array, bool caseInsens);
bool isUserName(std::string_view s);
bool isChineseUserName(std::string_view s);
bool isPassword(std::string_view s);
bool isEmail(std::string_view s);
bool isUrl(std::string_view s);
bool isNormal(std::string_view s);
bool isTelephone(std::string_view s);
bool isIPAddress(std::string_view s);

// Scanning. The set is given as a text whose characters are its members. From the index up
// to the first member; endOffset (when given) receives the position after that member, or
// the length when there is none. Nothing for an empty text or an index past the end.
std::optional<std::string> substringFromIndex(std::string_view s, std::size_t index, std::string_view charset);
std::optional<std::string> substringFromIndex(std::string_view s, std::size_t index, std::string_view charset,
                                              std::size_t* endOffset);
// How many characters from the index on are members; the largest value for an empty text or
// an index past the end.
std::size_t countFromIndex(std::string_view s, std::size_t index, std::string_view charset);

// Measuring with word wrap: at a width (height bound 999999), or within a height (width
// bound 999999). Zero for no text.
qvs::Size sizeWithFontByWidth(std::string_view s, const qvs::Font& font, double width);
qvs::Size sizeWithFontByHeight(std::string_view s, const qvs::Font& font, double height);

// Query strings: key=value pairs joined by "&", in the dictionary's own order; values as text
// (ObjectExtension::asNSString, a null as empty) and percent-encoded (unless encoding is false).
std::string queryStringFromDictionary(const nlohmann::json& dictionary);
std::string queryStringFromDictionary(const nlohmann::json& dictionary, bool encoding);
// An array of key, value, key, value...; pairs whose key or value is neither text nor number
// are skipped, as is a last key without a value.
std::string queryStringFromArray(const nlohmann::json& array);
// A list of key, value, ... collected into a dictionary first; the list ends at its end or at
// the first null key or value.
std::string queryStringFromKeyValues(const nlohmann::json& keyValues);

// A count as shown: "9999", "1万", "1万+".
std::string stringWithIntOverTenthousand(int count);
// "<img src='...'>" markup of the user-type icons 0 to 7; nothing for other types.
std::optional<std::string> stringVexRichLabelWithType(int type);
// The same with width and height, for the icons 0 to 10.
std::optional<std::string> stringVexRichLabelWithType(int type, qvs::Size size);

// The address with the query string appended after "?", or "&" when it already has a query.
std::string urlByAppendingDict(std::string_view url, const nlohmann::json& dictionary);
std::string urlByAppendingArray(std::string_view url, const nlohmann::json& array);
std::string urlByAppendingKeyValues(std::string_view url, const nlohmann::json& keyValues);

// Chained builders on an unchanged receiver; the caller formats the text.
std::string APPEND(std::string_view s, std::string_view text);
std::string LINE(std::string_view s, std::string_view text);
std::string LINE(std::string_view s);
// Every occurrence replaced, exact comparison.
std::string REPLACE(std::string_view s, std::string_view target, std::string_view replacement);

}  // namespace StringExtension
