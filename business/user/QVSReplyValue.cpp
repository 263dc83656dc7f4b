#include "business/user/QVSReplyValue.h"

#include <nlohmann/json.hpp>

#include "basicframework/StringExtension.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace QVSReplyValue {

const json* member(const json* object, std::string_view key)
{
    if (!object || !object->is_object())
        return nullptr;
    auto it = object->find(key);
    if (it == object->end() || it->is_null())
        return nullptr;
    return &*it;
}

const json* dictionary(const json* object, std::string_view key)
{
    const json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const json* array(const json* object, std::string_view key)
{
    const json* value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

std::optional<long> number(const json* object, std::string_view key)
{
    const json* value = member(object, key);
    if (!value || !(value->is_number() || value->is_boolean() || value->is_string()))
        return std::nullopt;
    return qvs::looseInteger(*value);
}

std::optional<std::string> text(const json* object, std::string_view key)
{
    const json* value = member(object, key);
    if (!value || !(value->is_string() || value->is_number()))
        return std::nullopt;
    return qvs::looseString(*value);
}

std::string nonEmptyText(const json* object, std::string_view key, const std::string& fallback)
{
    auto value = text(object, key);
    return value && !value->empty() ? *value : fallback;
}

bool isBlank(const std::optional<std::string>& text) { return !text || StringExtension::trim(*text).empty(); }

}  // namespace QVSReplyValue
