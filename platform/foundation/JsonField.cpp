/*
 * Lookups return pointers into the caller's document, and the readers accept a null pointer, so a
 * lookup's result goes straight into a reader and a miss ends as an empty optional. Each reader
 * checks the value's kind before converting it.
 */
#include "platform/foundation/JsonField.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace qvs::JsonField {

namespace {

bool isScalar(const json* value) { return value && (value->is_number() || value->is_boolean() || value->is_string()); }

}  // namespace

const json* member(const json* object, std::string_view key)
{
    if (!object || !object->is_object())
        return nullptr;
    auto it = object->find(key);
    if (it == object->end() || it->is_null())
        return nullptr;
    // Points into the document, not at a copy: it lasts only while that member does.
    return &*it;
}

// The result can be passed back in as `object`, so nested lookups chain without checks between
// them.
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

std::optional<long> numberOf(const json* value)
{
    if (!isScalar(value))
        return std::nullopt;
    return looseInteger(*value);
}

std::optional<double> realOf(const json* value)
{
    if (!isScalar(value))
        return std::nullopt;
    return looseDouble(*value);
}

std::optional<bool> flagOf(const json* value)
{
    if (!isScalar(value))
        return std::nullopt;
    return looseBool(*value);
}

std::optional<std::string> textOf(const json* value)
{
    // Narrower than isScalar: a boolean gives nothing here, though numberOf and flagOf take it.
    if (!value || !(value->is_string() || value->is_number()))
        return std::nullopt;
    return looseString(*value);
}

std::optional<std::string> stringOf(const json* value)
{
    // Must precede get_ref, which throws on another kind.
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get_ref<const std::string&>();
}

}  // namespace qvs::JsonField
