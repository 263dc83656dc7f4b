/*
 * Reads members of a reply object as texts of bounded length for bean fields. Fetching a member,
 * cutting it to its limit and replacing a missing or empty one with a fallback build on one
 * another in that order.
 */
#include "business/user/QVSReplyValue.h"

#include <nlohmann/json.hpp>

#include "basicframework/StringExtension.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Utf16.h"

using nlohmann::json;

namespace QVSReplyValue {

std::string keptText(std::string_view text, TextLength length)
{
    std::size_t units = qvs::limits::kMaxShortTextUnits;
    if (length == TextLength::Long) {
        if (text.size() <= qvs::limits::kMaxParsedMarkupBytes) return std::string(text);
        // The byte limit becomes a count of UTF-16 units here, so the one cut below serves both
        // lengths.
        units = qvs::utf16::unitIndex(text, qvs::utf16::utf8PrefixBytes(text, qvs::limits::kMaxParsedMarkupBytes));
    }
    const std::size_t end = qvs::utf16::utf8PrefixOfUnits(text, units);
    if (end == text.size()) return std::string(text);
    std::string out(text.substr(0, end));
    out += "\u2026";
    return out;
}

std::optional<std::string> shownText(const json* object, std::string_view key, TextLength length)
{
    const json* value = member(object, key);
    // A string member is passed by reference, so only the part that is kept gets copied.
    if (value && value->is_string()) return keptText(value->get_ref<const std::string&>(), length);
    auto other = qvs::JsonField::textOf(value);
    if (other) *other = keptText(*other, length);
    return other;
}

std::string nonEmptyText(const json* object, std::string_view key, TextLength length, const std::string& fallback)
{
    auto value = shownText(object, key, length);
    return value && !value->empty() ? *value : fallback;
}

bool isBlank(const std::optional<std::string>& text) { return !text || StringExtension::trim(*text).empty(); }

}  // namespace QVSReplyValue
