/*
 * Gives JSON arrays value comparison, bounds-checked access, slicing and joining. Functions that
 * return arrays build new ones, while safeObjectAtIndex() points into the array it was given.
 * compareAny() builds on compare() and falls back to kindRank() and then to the JSON library's own
 * ordering, so that mixed values can still be sorted.
 */
#include "basicframework/ArrayExtension.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "basicframework/ObjectExtension.h"
#include "platform/foundation/Utf16.h"

using nlohmann::json;

namespace ArrayExtension {

namespace {

int sign(long double difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

long double numberValue(const json& number)
{
    // The library's is_number_integer() is also true for unsigned numbers, so those are excluded
    // here; read as signed, a value above the signed 64-bit maximum would turn negative.
    if (number.is_number_integer() && !number.is_number_unsigned())
        return static_cast<long double>(number.get<std::int64_t>());
    if (number.is_number_unsigned())
        return static_cast<long double>(number.get<std::uint64_t>());
    return static_cast<long double>(number.get<double>());
}

// Kinds in the order compareAny() puts them.
int kindRank(const json& value)
{
    switch (value.type()) {
    case json::value_t::null: return 0;
    case json::value_t::boolean: return 1;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return 2;
    case json::value_t::string: return 3;
    case json::value_t::binary: return 4;
    case json::value_t::array: return 5;
    case json::value_t::object: return 6;
    default: return 7;
    }
}

}  // namespace

std::optional<int> compare(const json& element, const json& other)
{
    if (element.is_number() && other.is_number()) {
        long double a = numberValue(element), b = numberValue(other);
        // NaN sorts below all other numbers and equals another NaN. Left to the subtraction, it
        // would give sign() a NaN difference and so compare as equal to everything, which breaks
        // sorting.
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
        return sign(a - b);
    }
    if (element.is_boolean() && other.is_boolean())
        return static_cast<int>(element.get<bool>()) - static_cast<int>(other.get<bool>());
    if (element.is_string() && other.is_string()) {
        const auto& a = element.get_ref<const std::string&>();
        const auto& b = other.get_ref<const std::string&>();
        if (a == b)
            return 0;
        // UTF-16 order differs from byte order beyond the basic plane: U+1F600 starts with the
        // surrogate D83D and so sorts before U+FF5E, although its UTF-8 bytes are greater.
        int order = qvs::utf16::fromUtf8(a).compare(qvs::utf16::fromUtf8(b));
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return std::nullopt;
}

int compareAny(const json& element, const json& other)
{
    if (auto order = compare(element, other))
        return *order;
    int a = kindRank(element), b = kindRank(other);
    if (a != b)
        return a < b ? -1 : 1;
    // Values of the same kind that compare() does not handle get here: nulls, binary data, arrays
    // and objects.
    if (element == other)
        return 0;
    return element < other ? -1 : 1;
}

json head(const json& array, std::size_t n)
{
    if (!array.is_array())
        return json::array();
    if (array.size() < n)
        return array;
    return json(array.begin(), array.begin() + static_cast<long>(n));
}

json tail(const json& array, std::size_t n)
{
    if (!array.is_array())
        return json::array();
    // Capping the count keeps the start iterator inside the array: asking for 5 of 3 elements
    // starts at the first.
    std::size_t count = std::min(n, array.size());
    return json(array.end() - static_cast<long>(count), array.end());
}

const json* safeObjectAtIndex(const json& array, long index)
{
    if (!array.is_array() || index < 0 || static_cast<std::size_t>(index) >= array.size())
        return nullptr;
    // The pointer belongs to the caller's array and holds only while that array lives and is not
    // changed.
    return &array[static_cast<std::size_t>(index)];
}

std::optional<json> safeSubarrayWithRange(const json& array, std::size_t location, std::size_t length)
{
    // The length is checked against what remains after the location, because adding the two could
    // wrap around. With 5 elements and location 3, a length of 2 passes and 3 does not; a length
    // of 0 gives an empty array.
    if (!array.is_array() || array.empty() || location >= array.size() || length > array.size() - location)
        return std::nullopt;
    auto first = array.begin() + static_cast<long>(location);
    return json(first, first + static_cast<long>(length));
}

json mutableArray(const json& array) { return array.is_array() ? array : json::array(); }

std::string join(const json& array, std::string_view separator)
{
    std::string joined;
    if (!array.is_array())
        return joined;
    bool first = true;
    for (const auto& element : array) {
        if (!first)
            joined += separator;
        first = false;
        // An element without a text still keeps its place between separators: "a", null and "b"
        // joined by "," give "a,,b".
        joined += ObjectExtension::asNSString(element).value_or(std::string());
    }
    return joined;
}

json APPEND(const json& array, const json& object)
{
    json appended = mutableArray(array);
    appended.push_back(object);
    return appended;
}

}  // namespace ArrayExtension
