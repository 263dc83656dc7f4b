/*
 * Checks the string helpers by feeding literal inputs to free functions and comparing what comes
 * back with fixed results. Larger groups run as tables whose loops print the input on failure, so
 * a broken row can be told apart. Failure is expected as an empty optional, an empty string, false
 * or a sentinel index, depending on the helper. Two units of length matter throughout: UTF-8
 * bytes, in which the strings are stored, and UTF-16 units, in which digest lengths and scan
 * indexes are counted. The date test changes the device time zone, shared state that it has to put
 * back before it ends.
 */
#include "basicframework/StringExtension.h"

#include "basicframework/DataExtension.h"
#include "basicframework/MutableStringExtension.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Font.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>


namespace se = StringExtension;
using nlohmann::json;

namespace {

// One text with both expected digests. The comparison is exact, so letter case counts: MD5 is
// expected in upper case and SHA1 in lower case.
struct DigestCase {
    const char* text;
    const char* md5;
    const char* sha1;
};

// Expected values are the standard digests of the leading bytes: as many UTF-8 bytes as the
// text has UTF-16 units.
const DigestCase kDigestCases[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"password123", "4890B2817DFAB3B7032D8006E4A655BC", "cbd1745f8478292d38d93071ef8a86c0012f430c"},
    // Two Chinese characters: only the first 2 of their 6 bytes.
    {"你好", "9BEC19DD0953AA97D9B3F013234804E1", "5c08b5b758c59ffc1cbe977c8886b1634dd7ea6a"},
    {"你们", "9BEC19DD0953AA97D9B3F013234804E1", "5c08b5b758c59ffc1cbe977c8886b1634dd7ea6a"},
    {"a你", "435816FE7BADD445DF7839879F0F8BB4", "a3af4f5a58e724423705821c07610372e6f757c3"},
    // An emoji is two UTF-16 units: the first 2 of its 4 bytes.
    {"😀", "488B53197C272F240FE59F0142C2150B", "a7a0a1687c49ddb64ba33c762c8b12cd2fd99ca7"},
    {"a😀", "2B9F26D651D6D272F4E500A42A79A43C", "4a56b0ef683cf45f12cae90d2aaaf9bd46d2bc68"},
};

}  // namespace

TEST(StringExtensionTest, DigestsCoverAsManyBytesAsUtf16Units)
{
    // The two Chinese rows share one digest because both begin with the same character, so their
    // first 2 bytes are equal. For "a你" the 2 units cover the letter and the first byte of the
    // character; for "a😀" the 3 units cover the letter and 2 bytes of the emoji.
    for (const auto& c : kDigestCases) {
        EXPECT_EQ(se::MD5(c.text), c.md5) << c.text;
        EXPECT_EQ(se::SHA1(c.text), c.sha1) << c.text;
    }
    // An ordinary text gives no value here, although MD5 of the same text succeeds above.
    EXPECT_FALSE(se::MD5Data("abc").has_value());
}

TEST(StringExtensionTest, DataDigestCoversAllBytes)
{
    // Converting to bytes first keeps the whole UTF-8 form, 3 bytes per character. The digest
    // therefore differs from the one the table above expects for the same text.
    se::Bytes bytes = se::data("你好");
    EXPECT_EQ(bytes.size(), 6u);
    EXPECT_EQ(DataExtension::MD5String(bytes), "7ECA689F0D3389D9DEA66AE112E5CFD7");
    // The raw digest is compared with bytes parsed from lower-case hex. The optional can be
    // dereferenced because 32 valid digits parse to 16 bytes.
    EXPECT_EQ(DataExtension::MD5(se::data("abc")),
              *DataExtension::bytesFromHex("900150983cd24fb0d6963f7d28e17f72"));
    // An odd number of digits cannot form whole bytes, and the next line has an even number of
    // characters that are not hex digits. Both are refused as a whole.
    EXPECT_FALSE(DataExtension::bytesFromHex("abc").has_value());
    EXPECT_FALSE(DataExtension::bytesFromHex("zz").has_value());
}

TEST(StringExtensionTest, CleaningAndShaping)
{
    // Trimming takes spaces, tabs and line breaks off both ends but leaves the space between the
    // letters.
    EXPECT_EQ(se::trim(" \t\n a b \r\n\t"), "a b");
    EXPECT_EQ(se::trim(""), "");
    EXPECT_EQ(se::trim("\u3000中\u00a0"), "中");  // ideographic and no-break spaces are separators
    EXPECT_EQ(se::trim(" \n "), "");

    // One pair of quotes comes off when the first and last characters are the same kind of quote.
    // A single quote mark is its own first and last character, so it has to stay, and a mixed pair
    // is left alone.
    struct { const char* in; const char* out; } unwraps[] = {
        {"\"abc\"", "abc"}, {"'abc'", "abc"}, {"\"\"", ""}, {"\"", "\""},
        {"'abc\"", "'abc\""}, {"abc", "abc"}, {"\"中\"", "中"},
    };
    for (const auto& c : unwraps)
        EXPECT_EQ(se::unwrap(c.in), c.out) << c.in;

    EXPECT_EQ(se::repeat("ab", 3), "ababab");
    EXPECT_EQ(se::repeat("ab", 0), "");
    // Each pair of slashes becomes one in a single pass, without looking again at the result.
    // Three slashes are a pair plus one and give two, two give one, and four give two. Repeating
    // the pass until nothing changes would break both expectations.
    EXPECT_EQ(se::normalize("a///b//c/d"), "a//b/c/d");
    EXPECT_EQ(se::normalize("////"), "//");
}

TEST(StringExtensionTest, DateReadsUtcAndMovesByLocalOffsetPlusAnHour)
{
    // The device zone outlives this test, so it is saved here and restored in the last line. The
    // checks between are EXPECT, which carry on after a failure; an ASSERT would leave early and
    // skip the restore.
    std::string saved = qvs::TimeZone::deviceZoneId();
    // Turns a date into seconds and keeps "no date" as an empty optional, which compares unequal
    // to any number instead of being dereferenced.
    auto seconds = [](std::string_view text) {
        auto date = se::date(text);
        return date ? std::optional(qvs::secondsSince1970(*date)) : std::nullopt;
    };
    qvs::TimeZone::setDeviceZone("Asia/Shanghai");
    // 2014-03-01 08:00:00 UTC is 1393660800; Shanghai is 8 hours ahead, plus one hour.
    EXPECT_EQ(seconds("2014-03-01 08:00:00"), 1393660800.0 + 8 * 3600 + 3600);
    // Text after the seconds is ignored, so the fraction adds nothing and the result equals the
    // one above: 8 hours of offset plus the extra hour make 9.
    EXPECT_EQ(seconds("2014-03-01 08:00:00.123 and more"), 1393660800.0 + 9 * 3600);
    // A day without a time is refused. The next text is longer than a full timestamp, so length
    // alone must not be enough to pass.
    EXPECT_FALSE(se::date("2014-03-01").has_value());
    EXPECT_FALSE(se::date("not a date at all, no").has_value());
    qvs::TimeZone::setDeviceZone("Europe/Berlin");
    // The offset has to be the one in force on that day. Berlin is 2 hours ahead in July, so with
    // the extra hour the result is 1404183600; the winter offset would come out an hour short.
    EXPECT_EQ(seconds("2014-07-01 00:00:00"), 1404172800.0 + 2 * 3600 + 3600);  // summer time
    qvs::TimeZone::setDeviceZone("UTC");
    // With no zone offset left, the extra hour stands alone: the epoch itself reads as 3600.
    EXPECT_EQ(seconds("1970-01-01 00:00:00"), 3600.0);
    qvs::TimeZone::setDeviceZone(saved);
}

TEST(StringExtensionTest, AllURLs)
{
    using V = std::vector<std::string>;
    // The scheme is recognised in any letter case and the address is returned as written. An
    // address runs up to the next space.
    EXPECT_EQ(se::allURLs("see http://a.com/x and HTTPS://b.cn/y?z=1"), (V{"http://a.com/x", "HTTPS://b.cn/y?z=1"}));
    EXPECT_EQ(se::allURLs("https://a.com http://b.com"), (V{"https://a.com", "http://b.com"}));
    EXPECT_EQ(se::allURLs("no address, ftp://x.com"), V{});
    // An address may start right after other text, and characters outside ASCII belong to it.
    EXPECT_EQ(se::allURLs("看http://中.cn/页 好"), V{"http://中.cn/页"});
}

TEST(StringExtensionTest, PercentEncodingRoundTrips)
{
    // Each row is used in both directions. The first row holds the characters that stay as they
    // are, and the third holds punctuation that must be escaped, including the percent sign
    // itself, without which decoding would be ambiguous.
    struct { const char* plain; const char* encoded; } cases[] = {
        {"aZ09-_.~", "aZ09-_.~"},
        {"a b", "a%20b"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"中", "%E4%B8%AD"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(se::URLEncoding(c.plain), c.encoded) << c.plain;
        // Decoding returns an optional, so the empty row also shows that empty input gives an
        // empty string and not a missing value.
        EXPECT_EQ(se::URLDecoding(c.encoded), c.plain) << c.encoded;
    }
    // Decoding reads a plus as a space although encoding writes a space as %20. A real plus
    // therefore has to arrive as %2B.
    EXPECT_EQ(se::URLDecoding("a+b%2B"), "a b+");
    EXPECT_EQ(se::URLDecoding("%e4%b8%ad"), "中");
    EXPECT_FALSE(se::URLDecoding("%E4%B8").has_value());  // not valid UTF-8
    // A broken escape, with wrong digits or cut off at the end, fails the whole text instead of
    // passing through unchanged.
    EXPECT_FALSE(se::URLDecoding("%ZZ").has_value());
    EXPECT_FALSE(se::URLDecoding("50%").has_value());
}

TEST(StringExtensionTest, Comparisons)
{
    EXPECT_TRUE(se::empty(""));
    EXPECT_TRUE(se::notEmpty(" "));
    EXPECT_TRUE(se::is("a", "a"));
    EXPECT_TRUE(se::isNot("a", "A"));

    // The second argument is a regular expression searched for anywhere in the text, without
    // regard to case.
    EXPECT_TRUE(se::match("Hello World", "world"));
    EXPECT_TRUE(se::match("abc123", "\\d+"));
    EXPECT_FALSE(se::match("abc", "\\d"));
    // A pattern that does not compile counts as no match, so callers see false and not an
    // exception.
    EXPECT_FALSE(se::match("abc", "(unclosed"));

    // The list mixes types on purpose. Number and null entries are passed over, which is why the
    // text "3" does not match the number 3 below.
    json list = json::array({"Apple", 3, nullptr, "Ärger"});
    EXPECT_TRUE(se::matchAnyOf("apple", list));
    // Ignoring case must work beyond ASCII: the text differs from the entry in the case of every
    // letter, the umlaut included.
    EXPECT_TRUE(se::matchAnyOf("äRGER", list));
    EXPECT_FALSE(se::matchAnyOf("3", list));
    // A bare string is not treated as a list with one entry, even though the text would match it.
    EXPECT_FALSE(se::matchAnyOf("apple", json("apple")));
    // isValueOf compares exactly unless the third argument is true.
    EXPECT_FALSE(se::isValueOf("apple", list));
    EXPECT_TRUE(se::isValueOf("Apple", list));
    EXPECT_TRUE(se::isValueOf("APPLE", list, true));
    EXPECT_FALSE(se::isValueOf("pear", list, true));
}

TEST(StringExtensionTest, Validators)
{
    // The validators share one signature, so a plain function pointer lets a single table cover
    // them all.
    struct Case {
        bool (*check)(std::string_view);
        const char* text;
        bool expected;
    };
    // Many rows sit on either side of a limit. User names pass at 3 and 20 characters and fail at
    // 2 and 21. The Chinese variant counts characters: two of them are refused although they take
    // 6 bytes. For addresses of mail, a one-letter and a five-letter final part both fail.
    const Case cases[] = {
        {se::isUserName, "abc", true},
        {se::isUserName, "ab", false},
        {se::isUserName, "abcdefghij0123456789", true},
        {se::isUserName, "abcdefghij0123456789x", false},
        {se::isUserName, "ab_c", false},
        {se::isUserName, "张三丰", false},
        {se::isChineseUserName, "张三丰", true},
        {se::isChineseUserName, "张三", false},
        {se::isChineseUserName, "ab龥", true},
        {se::isChineseUserName, "ab〇", false},  // outside U+4E00 to U+9FA5
        {se::isPassword, "abcdef", true},
        {se::isPassword, "abcde", false},
        {se::isPassword, "abc de1", false},
        {se::isPassword, "abc!de1", false},
        {se::isEmail, "a.b_c%d+e-f@x-y.example.com", true},
        {se::isEmail, "a@b.c", false},
        {se::isEmail, "a@b.abcde", false},
        {se::isEmail, "ab.com", false},
        {se::isUrl, "http://a.com", true},
        {se::isUrl, "https://www.a-b.com/x y.html?q=1&r=%20", true},
        {se::isUrl, "ftp://a.com", false},
        {se::isUrl, "http://localhost", false},
        {se::isUrl, "http://a.com/#top", false},
        {se::isNormal, "普通 text", true},
        {se::isNormal, "", false},
        {se::isNormal, "a&b", false},
        {se::isNormal, "it's", false},
        {se::isNormal, "why?", false},
        {se::isNormal, "$5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(c.text), c.expected) << c.text;
}

TEST(StringExtensionTest, TelephoneNumbers)
{
    // The first two groups differ in shape: mobile numbers have 11 digits starting with 1, while
    // fixed lines start with 0 and appear here with 10 to 12 digits.
    const char* passing[] = {
        "13800138000", "15912345678", "18612345678", "18212345678",  // mobile
        "01012345678", "0101234567", "02112345678", "075512345678", "05711234567",  // fixed lines
        "13312345678", "13491234567", "18012345678", "18912345678",  // the networks' ranges
    };
    // These miss by one thing each, such as one digit too few or too many, a prefix outside the
    // accepted ranges, a missing leading zero, a letter, or a country code, which is not stripped
    // first.
    const char* failing[] = {
        "1381234567", "138001380001", "14712345678", "15412345678", "18112345678", "17012345678",
        "12345678901", "0100123456789", "2112345678", "1380013800a", "+8613800138000", "",
    };
    for (const char* number : passing)
        EXPECT_TRUE(se::isTelephone(number)) << number;
    for (const char* number : failing)
        EXPECT_FALSE(se::isTelephone(number)) << number;
}

TEST(StringExtensionTest, IPAddresses)
{
    // There must be exactly four parts, each at most 254, so 255 fails in the first position as
    // well as the last. An empty part passes, which makes three bare dots valid. The last row has
    // a part too large for 32 bits, which must be refused and not wrap into range.
    struct { const char* text; bool expected; } cases[] = {
        {"192.168.1.254", true}, {"0.0.0.0", true}, {"1..2.3", true}, {"...", true},
        {"192.168.1.255", false}, {"255.1.1.1", false}, {"1.2.3", false}, {"1.2.3.4.5", false},
        {"1.2.3.-4", false}, {"1.2.3.a", false}, {"1.2.3. 4", false}, {"99999999999.1.1.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(se::isIPAddress(c.text), c.expected) << c.text;
}

TEST(StringExtensionTest, Scanning)
{
    // The end index comes back just past the delimiter, so it can be passed in as the next start.
    // Here "=" is at 3 and gives 4, ";" is at 9 and gives 10, and the last piece stops at the
    // text's length, 14. Either character of the third argument ends a piece.
    std::size_t end = 0;
    EXPECT_EQ(se::substringFromIndex("key=value;next", 0, "=;", &end), "key");
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(se::substringFromIndex("key=value;next", 4, "=;", &end), "value");
    EXPECT_EQ(end, 10u);
    EXPECT_EQ(se::substringFromIndex("key=value;next", 10, "=;", &end), "next");
    EXPECT_EQ(end, 14u);
    // Indexes count UTF-16 units: the emoji takes two.
    EXPECT_EQ(se::substringFromIndex("😀中文,x", 2, ",", &end), "中文");
    EXPECT_EQ(end, 5u);
    // The end pointer may be left out. When no delimiter is found, the rest of the text is the
    // result.
    EXPECT_EQ(se::substringFromIndex("abc", 0, "x"), "abc");
    EXPECT_FALSE(se::substringFromIndex("", 0, "x").has_value());
    // A start equal to the length has nothing left to read and gives no value, which is what ends
    // a loop over the pieces.
    EXPECT_FALSE(se::substringFromIndex("abc", 3, "x", &end).has_value());

    // The largest size marks a start outside the text. It has to differ from 0, which means a
    // valid start with no matching characters there.
    constexpr auto kNotFound = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(se::countFromIndex("   abc", 0, " "), 3u);
    EXPECT_EQ(se::countFromIndex("   abc", 3, " "), 0u);
    EXPECT_EQ(se::countFromIndex("ab  ", 2, " "), 2u);
    EXPECT_EQ(se::countFromIndex("", 0, " "), kNotFound);
    EXPECT_EQ(se::countFromIndex("abc", 7, " "), kNotFound);
}

TEST(StringExtensionTest, QueryStrings)
{
    // One value of each kind: true is written as 1, null as an empty value after the equals sign,
    // and numbers as plain text.
    json dictionary = {{"name", "a b&c"}, {"id", 12}, {"ratio", 1.5}, {"flag", true}, {"none", nullptr}};
    // nlohmann's objects enumerate in key order.
    EXPECT_EQ(se::queryStringFromDictionary(dictionary), "flag=1&id=12&name=a%20b%26c&none=&ratio=1.5");
    // With false, values are written unescaped, so the ampersand inside the name is
    // indistinguishable from a separator.
    EXPECT_EQ(se::queryStringFromDictionary(dictionary, false), "flag=1&id=12&name=a b&c&none=&ratio=1.5");
    EXPECT_EQ(se::queryStringFromDictionary(json::object()), "");
    EXPECT_EQ(se::queryStringFromDictionary(json("text")), "");
    EXPECT_EQ(se::queryStringFromDictionary(json({{"k", "中"}})), "k=%E4%B8%AD");

    // Entries are read two at a time as key and value: b with "x y", 1 with 2, "skip" with null,
    // an object with "v", c with 3.5. The pairs with a null value or an object key are dropped
    // whole, so the later pairs stay aligned.
    EXPECT_EQ(se::queryStringFromArray(json::array({"b", "x y", 1, 2, "skip", nullptr, json::object(), "v", "c", 3.5})),
              "b=x%20y&1=2&c=3.5");
    // A key left over without a value is dropped.
    EXPECT_EQ(se::queryStringFromArray(json::array({"a", 1, "odd"})), "a=1");
    EXPECT_EQ(se::queryStringFromArray(json(nullptr)), "");

    // Collected into a dictionary: the last value of a repeated key, dictionary order, and
    // the list ends at the first null.
    EXPECT_EQ(se::queryStringFromKeyValues(json::array({"z", 1, "a", "x", "z", 2, nullptr, "gone", "q", 1})),
              "a=x&z=2");
}

TEST(StringExtensionTest, AppendingQueryToAddress)
{
    // The query is joined with "?" when the address has none yet and with "&" when it has, even
    // where the existing query is just a bare word, as in the last case.
    json pair = {{"q", "a b"}};
    EXPECT_EQ(se::urlByAppendingDict("http://h.cn/s", pair), "http://h.cn/s?q=a%20b");
    EXPECT_EQ(se::urlByAppendingDict("http://h.cn/s?p=1", pair), "http://h.cn/s?p=1&q=a%20b");
    EXPECT_EQ(se::urlByAppendingArray("http://h.cn/s", json::array({"k", 5})), "http://h.cn/s?k=5");
    EXPECT_EQ(se::urlByAppendingKeyValues("http://h.cn/s?x", json::array({"k", "v"})), "http://h.cn/s?x&k=v");
}

TEST(StringExtensionTest, CountTexts)
{
    // From 10000 on, the number is divided by 10000 and a plus is added when there is a remainder:
    // 12345 gives 1 with 2345 left over, while 30000 divides evenly. Smaller counts are written
    // out, and negative ones become 0. The last row is the largest 32-bit int.
    struct { int count; const char* text; } cases[] = {
        {-3, "0"}, {0, "0"}, {9999, "9999"}, {10000, "1万"}, {10001, "1万+"},
        {12345, "1万+"}, {25000, "2万+"}, {30000, "3万"}, {2147483647, "214748万+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(se::stringWithIntOverTenthousand(c.count), c.text) << c.count;
}

TEST(StringExtensionTest, IconMarkup)
{
    // Without a size, 0 and 7 are the ends of the accepted range, and a type beyond either end
    // gives no value.
    EXPECT_EQ(se::stringVexRichLabelWithType(0), "<img src='male_2.png'>");
    EXPECT_EQ(se::stringVexRichLabelWithType(7), "<img src='specialist_icon22@2x.png'>");
    EXPECT_FALSE(se::stringVexRichLabelWithType(8).has_value());
    EXPECT_FALSE(se::stringVexRichLabelWithType(-1).has_value());

    // The size is width then height, each written with six decimals. This form accepts type 10,
    // which lies beyond the range of the form without a size.
    EXPECT_EQ(se::stringVexRichLabelWithType(2, {15, 15}),
              "<img src='Quvessa_icon22@2x.png' width=15.000000 height=15.000000>");
    EXPECT_EQ(se::stringVexRichLabelWithType(10, {30, 15.5}),
              "<img src='level_crown.png' width=30.000000 height=15.500000>");
    EXPECT_FALSE(se::stringVexRichLabelWithType(11, {1, 1}).has_value());
}

TEST(StringExtensionTest, ChainedBuilders)
{
    // These builders return new strings, so calls can be nested while the starting text stays as
    // it was, which the later check on it confirms.
    const std::string base = "a";
    EXPECT_EQ(se::LINE(se::APPEND(base, "b"), "c"), "abc\n");
    EXPECT_EQ(se::LINE(base), "a\n");
    EXPECT_EQ(base, "a");
    // Replacement here is case-sensitive. An empty search text leaves the input unchanged.
    EXPECT_EQ(se::REPLACE("aXaxa", "a", "-"), "-X-x-");
    EXPECT_EQ(se::REPLACE("Aa", "a", "b"), "Ab");
    EXPECT_EQ(se::REPLACE("abc", "", "x"), "abc");

    std::string text = "Cat cat CAT";
    // The mutable version edits its argument and returns a reference to it, and it ignores case.
    // The replacement contains a group reference and a backslash to show that it is inserted
    // literally.
    std::string& same = MutableStringExtension::REPLACE(text, "cat", "$1\\dog");
    EXPECT_EQ(&same, &text);
    EXPECT_EQ(text, "$1\\dog $1\\dog $1\\dog");
    std::string line;
    // The first chain leaves "xy" and a line break; calling LINE without text then adds just
    // another break.
    MutableStringExtension::LINE(MutableStringExtension::APPEND(line, "x"), "y");
    MutableStringExtension::LINE(line);
    EXPECT_EQ(line, "xy\n\n");
    // Multi-byte characters stand before the match, so a position counted in characters but used
    // as a byte offset would cut into them.
    std::string chinese = "大写ABC";
    MutableStringExtension::REPLACE(chinese, "abc", "小写");
    EXPECT_EQ(chinese, "大写小写");
}

TEST(StringExtensionTest, Measuring)
{
    qvs::Font font = qvs::Font::systemFont(14);
    const char* text = "整形日记 beauty diary 整形日记 beauty diary 整形日记";
    EXPECT_EQ(se::sizeWithFontByWidth("", font, 100), (qvs::Size{0, 0}));
    EXPECT_EQ(se::sizeWithFontByHeight("", font, 20), (qvs::Size{0, 0}));

    // With the height given, the text is laid out on one line, and that size is the yardstick for
    // the wrapped one.
    qvs::Size oneLine = se::sizeWithFontByHeight(text, font, 20);
    qvs::Size wrapped = se::sizeWithFontByWidth(text, font, 100);
    EXPECT_GT(oneLine.width, 100);
    EXPECT_LE(wrapped.width, 100);
    // The single line is wider than 100 points, so the limit forces wrapping, here into at least
    // three lines' height. With a limit of 10000 nothing wraps and both functions must agree.
    EXPECT_GE(wrapped.height, 3 * oneLine.height);
    EXPECT_EQ(se::sizeWithFontByWidth(text, font, 10000), oneLine);
    // Whole points.
    EXPECT_EQ(wrapped.height, std::ceil(wrapped.height));
    EXPECT_EQ(oneLine.width, std::ceil(oneLine.width));
}
