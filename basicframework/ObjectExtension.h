#pragma once
// Loose conversions of any value (a server reply's field, a cache entry, a parameter) into the
// kind the caller wants. A value of the wrong kind gives nothing (or 0, false), never a throw.
// Values are JSON: numbers keep their kind (bool, integer, double), a JSON null stands for
// the null object, a byte string for data; a missing value is a null pointer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Date.h"

namespace ObjectExtension {

// A number: the value itself when it is one; a text's integer value (leading blanks, a
// sign and digits: "12abc" is 12); 0 for the null object; nothing otherwise.
std::optional<nlohmann::json> asNSNumber(const nlohmann::json& object);
std::optional<nlohmann::json> asNSNumber(const nlohmann::json* object);

// A text: nothing for the null object; a text itself; data decoded as UTF-8 (byte by byte
// when it is not valid UTF-8); otherwise the value's description.
std::optional<std::string> asNSString(const nlohmann::json& object);
std::optional<std::string> asNSString(const nlohmann::json* object);

// A date: a text read, in UTC, with the first of "yyyy-MM-dd HH:mm:ss z",
// "yyyy/MM/dd HH:mm:ss z", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss" that matches
// (nothing when none does); any other value counts as asNSNumber() seconds since 1970.
std::optional<qvs::Date> asNSDate(const nlohmann::json& object);
std::optional<qvs::Date> asNSDate(const nlohmann::json* object);

// The integer, float and boolean value of asNSNumber(); 0 or false when it gives nothing.
long asInteger(const nlohmann::json& object);
long asInteger(const nlohmann::json* object);
float asFloat(const nlohmann::json& object);
float asFloat(const nlohmann::json* object);
bool asBool(const nlohmann::json& object);
bool asBool(const nlohmann::json* object);

// A text's UTF-8 bytes or data's own bytes; nothing otherwise.
std::optional<std::vector<std::uint8_t>> asNSData(const nlohmann::json& object);
// The array itself, or a one-element array holding the value.
nlohmann::json asNSArray(const nlohmann::json& object);
// The array or dictionary itself; nothing for any other value.
std::optional<nlohmann::json> asNSMutableArray(const nlohmann::json& object);
std::optional<nlohmann::json> asNSDictionary(const nlohmann::json& object);
std::optional<nlohmann::json> asNSMutableDictionary(const nlohmann::json& object);

// Whether the value is an instance of the class of that name or of a subclass: NSObject
// (everything), NSValue and NSNumber (numbers and booleans), NSString, NSArray,
// NSDictionary (also their mutable forms), NSNull, NSData. Other names match nothing.
bool isKindOfClass(const nlohmann::json& object, std::string_view className);
bool isNotKindOfClass(const nlohmann::json& object, std::string_view className);

// The value's "%@" text: a text itself, numbers in decimal (booleans 1 and 0, doubles in
// their shortest exact form), "<null>" for the null object, data as "<6162...>", arrays and
// dictionaries as JSON.
std::string description(const nlohmann::json& object);

// A text's integer value: leading blanks, an optional sign, the digits up to the first other
// character ("12abc" is 12); 0 when there are none, clamped at the limits of long.
long integerValue(std::string_view text);
// A text's decimal value, read the same way ("3.5kg" is 3.5); 0 when there is no number.
double doubleValue(std::string_view text);

}  // namespace ObjectExtension
