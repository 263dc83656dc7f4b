/*
 * Converts loosely typed JSON values to numbers, text, dates, bytes and containers, with
 * Foundation class names standing for the JSON kinds. The numeric conversions share one path:
 * asNSNumber() reduces the value to a JSON number or boolean, and the loose readers of qvs then
 * take an integer or a double from it. Where no number can be made, the plain-typed forms answer
 * zero or false. The pointer overloads treat a null pointer as a missing value, which is not the
 * same as a JSON null.
 */
#include "basicframework/ObjectExtension.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>
#include <unicode/utf8.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LooseRead.h"

namespace ObjectExtension {

namespace {

using nlohmann::json;

bool isValidUtf8(const std::vector<std::uint8_t>& bytes)
{
    // ICU's macro indexes with int32_t, so longer input is refused here and decodeBytes() then
    // reads it byte by byte.
    int32_t length = static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX));
    if (static_cast<std::size_t>(length) != bytes.size())
        return false;
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        // Moves i past one whole sequence and sets c negative when that sequence is malformed.
        U8_NEXT(bytes.data(), i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// Bytes that are not UTF-8 are read one character per byte, so no byte is lost.
std::string decodeBytes(const std::vector<std::uint8_t>& bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes.begin(), bytes.end());
    std::string text;
    for (std::uint8_t b : bytes) {
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else {
            // The byte becomes the code point of the same number in two UTF-8 bytes: 0xE9 gives
            // 0xC3 and 0xA9.
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

std::string shortestDouble(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // to_chars() gives the shortest digits that read back as the same double, such as "0.1" or
    // "2". It writes no terminating zero, so the end has to come from result.ptr.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

const char* hexDigits = "0123456789abcdef";

}  // namespace

long integerValue(std::string_view text) { return qvs::looseInteger(json(std::string(text))); }

double doubleValue(std::string_view text) { return qvs::looseDouble(json(std::string(text))); }

// Strings come back without quotes and booleans as 1 or 0, unlike in dump(), which is left for
// arrays and objects.
std::string description(const json& object)
{
    switch (object.type()) {
    case json::value_t::string: return object.get_ref<const std::string&>();
    case json::value_t::boolean: return object.get<bool>() ? "1" : "0";
    case json::value_t::number_integer: return std::to_string(object.get<std::int64_t>());
    case json::value_t::number_unsigned: return std::to_string(object.get<std::uint64_t>());
    case json::value_t::number_float: return shortestDouble(object.get<double>());
    case json::value_t::null: return "<null>";
    case json::value_t::binary: {
        std::string text = "<";
        for (std::uint8_t b : object.get_binary()) {
            // The high four bits come first: the bytes 0x0A 0xFF give "<0aff>".
            text += hexDigits[b >> 4];
            text += hexDigits[b & 0xF];
        }
        return text + ">";
    }
    default:
        // Bad UTF-8 inside is replaced rather than thrown about.
        return object.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// Names are matched exactly. NSObject fits every value, JSON null included, and the mutable names
// answer like the plain ones. An unlisted name gives false, so isNotKindOfClass() answers true for
// it.
bool isKindOfClass(const json& object, std::string_view name)
{
    if (name == "NSObject")
        return true;
    if (name == "NSNumber" || name == "NSValue")
        return object.is_number() || object.is_boolean();
    if (name == "NSString" || name == "NSMutableString")
        return object.is_string();
    if (name == "NSArray" || name == "NSMutableArray")
        return object.is_array();
    if (name == "NSDictionary" || name == "NSMutableDictionary")
        return object.is_object();
    if (name == "NSNull")
        return object.is_null();
    if (name == "NSData" || name == "NSMutableData")
        return object.is_binary();
    return false;
}

bool isNotKindOfClass(const json& object, std::string_view className) { return !isKindOfClass(object, className); }

std::optional<json> asNSNumber(const json& object)
{
    if (object.is_number() || object.is_boolean())
        return object;
    // Text is reduced to a whole number at this point, so asInteger(), asFloat() and asBool() see
    // no fraction from a string.
    if (object.is_string())
        return json(static_cast<std::int64_t>(integerValue(object.get_ref<const std::string&>())));
    if (object.is_null())
        return json(0);
    // Arrays, objects and binary values have no number form.
    return std::nullopt;
}

std::optional<json> asNSNumber(const json* object) { return object ? asNSNumber(*object) : std::nullopt; }

std::optional<std::string> asNSString(const json& object)
{
    // Null gives nothing here, where description() would answer "<null>"; likewise binary is read
    // as text below instead of being shown in hex.
    if (object.is_null())
        return std::nullopt;
    if (object.is_binary())
        return decodeBytes(object.get_binary());
    return description(object);
}

std::optional<std::string> asNSString(const json* object) { return object ? asNSString(*object) : std::nullopt; }

std::optional<qvs::Date> asNSDate(const json& object)
{
    if (object.is_string()) {
        static constexpr const char* patterns[] = {"yyyy-MM-dd HH:mm:ss z", "yyyy/MM/dd HH:mm:ss z",
                                                   "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss"};
        // Formatters are costly to make and not thread-safe: one set per thread.
        thread_local std::vector<qvs::DateFormatter> formatters = [] {
            std::vector<qvs::DateFormatter> made;
            for (const char* pattern : patterns) {
                made.emplace_back(pattern);
                // UTC serves the patterns without a zone, so their result does not depend on the
                // device's own zone.
                made.back().setTimeZone("UTC");
            }
            return made;
        }();
        // The first pattern that reads the text wins. Text that fits none gives nothing and is not
        // tried as a number of seconds.
        for (const auto& formatter : formatters) {
            if (auto date = formatter.date(object.get_ref<const std::string&>()))
                return date;
        }
        return std::nullopt;
    }
    // A value without a number form, such as an array, is passed on as zero seconds, the same as
    // null.
    auto number = asNSNumber(object);
    return qvs::dateFromSeconds(number ? qvs::looseDouble(*number) : 0);
}

std::optional<qvs::Date> asNSDate(const json* object) { return object ? asNSDate(*object) : std::nullopt; }

long asInteger(const json& object)
{
    auto number = asNSNumber(object);
    return number ? qvs::looseInteger(*number) : 0;
}

long asInteger(const json* object) { return object ? asInteger(*object) : 0; }

float asFloat(const json& object)
{
    auto number = asNSNumber(object);
    return number ? static_cast<float>(qvs::looseDouble(*number)) : 0.0f;
}

float asFloat(const json* object) { return object ? asFloat(*object) : 0.0f; }

bool asBool(const json& object)
{
    auto number = asNSNumber(object);
    // Read as a double so that a number such as 0.5 still counts as true; negative numbers do too.
    return number && qvs::looseDouble(*number) != 0;
}

bool asBool(const json* object) { return object && asBool(*object); }

// Text gives its stored bytes unchanged, with no terminating zero. Numbers, booleans, null and
// containers give nothing.
std::optional<std::vector<std::uint8_t>> asNSData(const json& object)
{
    if (object.is_string()) {
        const auto& text = object.get_ref<const std::string&>();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    if (object.is_binary())
        return std::vector<std::uint8_t>(object.get_binary().begin(), object.get_binary().end());
    return std::nullopt;
}

// The answer is an array in every case: 1 becomes [1] and null becomes [null]. asNSMutableArray()
// gives nothing for such values instead of wrapping them.
json asNSArray(const json& object)
{
    if (object.is_array())
        return object;
    return json::array({object});
}

std::optional<json> asNSMutableArray(const json& object)
{
    if (object.is_array())
        return object;
    return std::nullopt;
}

std::optional<json> asNSDictionary(const json& object)
{
    if (object.is_object())
        return object;
    return std::nullopt;
}

std::optional<json> asNSMutableDictionary(const json& object) { return asNSDictionary(object); }

}  // namespace ObjectExtension
