#pragma once
// Reading the members of a server's reply objects into bean fields. A JSON null counts as a
// missing key; a receiver that is not a dictionary holds no keys; a value of a kind the field
// cannot hold counts as missing, so the bean's default applies (see JsonField).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/JsonField.h"

namespace QVSReplyValue {

// Members are read with the one checked accessor of outside JSON.
using qvs::JsonField::array;
using qvs::JsonField::dictionary;
using qvs::JsonField::member;
using qvs::JsonField::number;
using qvs::JsonField::text;

// How much of a reply's text a bean keeps: a short text (a name, a title, a place, a job, a time)
// up to limits::kMaxShortTextUnits, a long one (a post, a comment, an introduction, a suggestion)
// up to limits::kMaxParsedMarkupBytes, which is all any screen shows or parses of either. A longer
// text is cut between characters and ends with an ellipsis; the reply's own is not copied whole.
enum class TextLength { Short, Long };
std::string keptText(std::string_view text, TextLength length);
// The member as a text (see JsonField::text), kept so.
std::optional<std::string> shownText(const nlohmann::json* object, std::string_view key, TextLength length);
// The same, or `fallback` when it is missing or empty.
std::string nonEmptyText(const nlohmann::json* object, std::string_view key, TextLength length, const std::string& fallback);
// True for nothing and for a text that is empty after trimming white space.
bool isBlank(const std::optional<std::string>& text);
// A run of `count` spaces: the placeholder several text fields show when the server sends none.
inline std::string spaces(std::size_t count) { return std::string(count, ' '); }

}  // namespace QVSReplyValue
