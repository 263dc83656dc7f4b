#pragma once
// Members of arrays (JSON arrays) that never fail for an index out of range, and joining.
// None changes the receiver; a receiver that is not an array holds no elements.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ArrayExtension {

// A comparison of two values: negative, 0 (the same) or positive, as an ordering block does.
using Comparator = std::function<int(const nlohmann::json&, const nlohmann::json&)>;

// The elements' own comparison (compare:): numbers with numbers, texts with texts (in UTF-16
// order), booleans with booleans; nothing for values of different kinds or of a kind that
// has no comparison (the null value, arrays, dictionaries, data).
std::optional<int> compare(const nlohmann::json& element, const nlohmann::json& other);
// compare() where it answers; otherwise a fixed order by kind, then by value, so that any
// two values can be sorted.
int compareAny(const nlohmann::json& element, const nlohmann::json& other);

// The first n elements; the receiver itself when it holds fewer than n; empty for 0.
nlohmann::json head(const nlohmann::json& array, std::size_t n);
// The last n elements (all of them when n passes the count).
nlohmann::json tail(const nlohmann::json& array, std::size_t n);
// The element at the index; nothing for a negative index or one at or beyond the count.
const nlohmann::json* safeObjectAtIndex(const nlohmann::json& array, long index);
// The elements of the range; nothing for an empty array or a range that does not lie within.
std::optional<nlohmann::json> safeSubarrayWithRange(const nlohmann::json& array, std::size_t location, std::size_t length);
nlohmann::json mutableArray(const nlohmann::json& array);
// The elements' asNSString() texts joined by the separator ("" for an empty array); the null
// value counts as "".
std::string join(const nlohmann::json& array, std::string_view separator);
// A new array of the receiver's elements and the object.
nlohmann::json APPEND(const nlohmann::json& array, const nlohmann::json& object);

}  // namespace ArrayExtension
