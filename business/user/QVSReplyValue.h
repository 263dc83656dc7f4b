#pragma once
// Reading the members of a server's reply objects into bean fields. A JSON null counts as a
// missing key; a receiver that is not a dictionary holds no keys; a value of a kind the field
// cannot hold counts as missing, so the bean's default applies.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace QVSReplyValue {

// The member's value; nothing when missing or null.
const nlohmann::json* member(const nlohmann::json* object, std::string_view key);
// The member when it is a dictionary.
const nlohmann::json* dictionary(const nlohmann::json* object, std::string_view key);
// The member when it is an array.
const nlohmann::json* array(const nlohmann::json* object, std::string_view key);
// A number: numbers (fractions cut), booleans and the integer value of a text.
std::optional<long> number(const nlohmann::json* object, std::string_view key);
// A text: texts as they are, numbers in decimal.
std::optional<std::string> text(const nlohmann::json* object, std::string_view key);
// The text, or `fallback` when it is missing or empty.
std::string nonEmptyText(const nlohmann::json* object, std::string_view key, const std::string& fallback);
// True for nothing and for a text that is empty after trimming white space.
bool isBlank(const std::optional<std::string>& text);
// A run of `count` spaces: the placeholder several text fields show when the server sends none.
inline std::string spaces(std::size_t count) { return std::string(count, ' '); }

}  // namespace QVSReplyValue
