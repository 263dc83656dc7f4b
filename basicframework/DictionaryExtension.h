#pragma once
// Look-ups in dictionaries (JSON objects) by several keys or by a key path, filling a bean
// from a dictionary, and storing at a key path. A receiver that is not a dictionary holds
// no keys.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QVSBean;
class QVSBeanClass;

namespace DictionaryExtension {

// The value of the key, nothing when the dictionary has none.
const nlohmann::json* objectForKey(const nlohmann::json& dictionary, std::string_view key);

// The value of the first of the keys, in order, that the dictionary holds; nothing when none.
const nlohmann::json* objectOfAny(const nlohmann::json& dictionary, const std::vector<std::string>& keys);
// asNSString() of objectOfAny(); nothing when no key has a value.
std::optional<std::string> stringOfAny(const nlohmann::json& dictionary, const std::vector<std::string>& keys);

// The value at a key path: "a.b" (or "a/b") walks into the dictionary under "a". Empty parts
// are skipped; a path ending in empty parts answers the last dictionary reached. Nothing when
// a key is missing or a value on the way is not a dictionary.
const nlohmann::json* objectAtPath(const nlohmann::json& dictionary, std::string_view path);
// The same with a separator of one's own; an empty separator means the default above.
const nlohmann::json* objectAtPath(const nlohmann::json& dictionary, std::string_view path, std::string_view separator);

// A new bean of the class filled from the dictionary by its properties, this class's and
// then its base classes': numbers, texts and dates converted loosely; lists and dictionaries
// taken as they are, or as beans when the class names an element class for the property; a
// dictionary under a bean-typed property becomes that bean. Values that do not fit leave the
// property alone. Nothing for no class.
std::shared_ptr<QVSBean> objectForClass(const nlohmann::json& dictionary, const QVSBeanClass* beanClass);

// The dictionary's description.
std::string asNSString(const nlohmann::json& dictionary);

// Stores the value at the key path (as objectAtPath() reads it), making the dictionaries
// missing on the way; returns the receiver. An empty path, a receiver that is not a
// dictionary, or a value on the way that is not a dictionary leaves the receiver unchanged.
nlohmann::json& APPEND(nlohmann::json& dictionary, std::string_view path, const nlohmann::json& value);

}  // namespace DictionaryExtension
