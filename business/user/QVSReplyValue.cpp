#include "business/user/QVSReplyValue.h"

#include <nlohmann/json.hpp>

#include "basicframework/StringExtension.h"

using nlohmann::json;

namespace QVSReplyValue {

std::string nonEmptyText(const json* object, std::string_view key, const std::string& fallback)
{
    auto value = text(object, key);
    return value && !value->empty() ? *value : fallback;
}

bool isBlank(const std::optional<std::string>& text) { return !text || StringExtension::trim(*text).empty(); }

}  // namespace QVSReplyValue
