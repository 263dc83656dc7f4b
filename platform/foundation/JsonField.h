#pragma once
// The one way to read JSON that comes from outside (server replies, the parameter dictionaries
// replies are written back into, cache files read back). A value of the wrong kind reads as a
// missing one does, so the caller's default applies; nothing here throws.
//
// Scalars convert among themselves as LooseRead does (a number 1 is true, the text "12" is 12);
// a null, a dictionary or an array never reads as a scalar. A receiver that is not a
// dictionary holds no keys.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qvs::JsonField {

// The member's value; nothing when missing or null.
const nlohmann::json* member(const nlohmann::json* object, std::string_view key);
// The member when it is a dictionary.
const nlohmann::json* dictionary(const nlohmann::json* object, std::string_view key);
// The member when it is an array.
const nlohmann::json* array(const nlohmann::json* object, std::string_view key);

// A value as a number: numbers (fractions cut), booleans and the integer value of a text.
std::optional<long> numberOf(const nlohmann::json* value);
// A value as a decimal: numbers, booleans and the decimal value of a text.
std::optional<double> realOf(const nlohmann::json* value);
// A value as a flag: booleans, numbers other than 0, texts as a yes/no reads them.
std::optional<bool> flagOf(const nlohmann::json* value);
// A value as a text: texts as they are, numbers in decimal.
std::optional<std::string> textOf(const nlohmann::json* value);
// A value that is a text, and nothing else.
std::optional<std::string> stringOf(const nlohmann::json* value);

// The same for a member of a dictionary.
inline std::optional<long> number(const nlohmann::json* object, std::string_view key)
{
    return numberOf(member(object, key));
}
inline std::optional<double> real(const nlohmann::json* object, std::string_view key)
{
    return realOf(member(object, key));
}
inline std::optional<bool> flag(const nlohmann::json* object, std::string_view key)
{
    return flagOf(member(object, key));
}
inline std::optional<std::string> text(const nlohmann::json* object, std::string_view key)
{
    return textOf(member(object, key));
}
inline std::optional<std::string> string(const nlohmann::json* object, std::string_view key)
{
    return stringOf(member(object, key));
}

}  // namespace qvs::JsonField
