/*
 * Edits JSON arrays in place and hands the same reference back. Edits check the receiver with
 * isArray(), which turns null into an empty array and lets other kinds of value through untouched.
 * Sorting and the search for repeated values work on a copy made by sorted(), while removal by
 * value goes through removeEqualTo(), which rebuilds the array in its old order. Comparators
 * answer a negative number, zero or a positive number, and zero means the same.
 */
#include "basicframework/MutableArrayExtension.h"

#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace MutableArrayExtension {

namespace {

// Arrays only; a null receiver becomes an empty array first.
bool isArray(json& array)
{
    // The caller's own value is replaced, so even a call that removes nothing leaves an empty
    // array where null was.
    if (array.is_null())
        array = json::array();
    return array.is_array();
}

bool isSame(const json& element, const json& object, const Comparator& compare)
{
    if (compare)
        return compare(element, object) == 0;
    // Without a comparator only elements of the object's own kind are compared.
    auto order = ArrayExtension::compare(element, object);
    // No order means the two cannot be compared. That counts as different, so the object is still
    // added.
    return order && *order == 0;
}

// A merge sort of our own: a comparator that contradicts itself cannot make it read outside
// the array, as it can the standard sorts.
void mergeSort(std::vector<json>& items, std::vector<json>& buffer, std::size_t from, std::size_t to,
               const Comparator& compare)
{
    // Needs from <= to, since the subtraction is unsigned. A range of one element or none is
    // already sorted.
    if (to - from < 2)
        return;
    std::size_t middle = from + (to - from) / 2;
    mergeSort(items, buffer, from, middle, compare);
    mergeSort(items, buffer, middle, to, compare);
    std::size_t left = from, right = middle, out = from;
    while (left < middle && right < to) {
        // The right item goes first only when it is strictly smaller. On a tie the left one is
        // taken, which keeps the sort stable.
        if (compare(items[right], items[left]) < 0)
            buffer[out++] = std::move(items[right++]);
        else
            buffer[out++] = std::move(items[left++]);
    }
    while (left < middle)
        buffer[out++] = std::move(items[left++]);
    while (right < to)
        buffer[out++] = std::move(items[right++]);
    // The merged run must go back into items, because the next level up reads its two halves from
    // there.
    for (std::size_t i = from; i < to; ++i)
        items[i] = std::move(buffer[i]);
}

std::vector<json> sorted(const json& array, const Comparator& compare)
{
    std::vector<json> items(array.begin(), array.end());
    std::vector<json> buffer(items.size());
    mergeSort(items, buffer, 0, items.size(), compare);
    return items;
}

// Rebuilds the array from the elements that equal none of the values, by JSON equality and not by
// a comparator. The values are copies of their own, so moving elements out of the array does not
// disturb the comparisons.
void removeEqualTo(json& array, const std::vector<json>& values)
{
    json kept = json::array();
    for (auto& element : array) {
        bool repeated = false;
        for (const auto& value : values)
            repeated = repeated || element == value;
        if (!repeated)
            kept.push_back(std::move(element));
    }
    array = std::move(kept);
}

}  // namespace

json nonRetainingArray() { return json::array(); }

json& APPEND(json& array, const json& object)
{
    if (isArray(array))
        array.push_back(object);
    return array;
}

json& addUniqueObject(json& array, const json& object, const Comparator& compare)
{
    if (!isArray(array))
        return array;
    for (const auto& element : array) {
        if (isSame(element, object, compare))
            return array;
    }
    array.push_back(object);
    return array;
}

json& addUniqueObjects(json& array, const json* objects, std::size_t count, const Comparator& compare)
{
    // A null pointer adds nothing, whatever the count says.
    for (std::size_t i = 0; objects && i < count; ++i)
        addUniqueObject(array, objects[i], compare);
    return array;
}

json& addUniqueObjectsFromArray(json& array, const json& objects, const Comparator& compare)
{
    if (!objects.is_array())
        return array;
    for (const auto& object : objects)
        addUniqueObject(array, object, compare);
    return array;
}

json& unique(json& array) { return unique(array, ArrayExtension::compareAny); }

json& unique(json& array, const Comparator& compare)
{
    if (!isArray(array) || !compare)
        return array;
    // Sorting a copy puts equal values side by side, so comparing neighbours finds them: [3,1,3,2]
    // is sorted to 1,2,3,3, the value 3 is noted, and the array itself ends as [1,2], its
    // remaining elements in their original order.
    auto items = sorted(array, compare);
    std::vector<json> repeated;
    // Written as i + 1 < size because size - 1 would wrap around for an empty array.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (compare(items[i], items[i + 1]) == 0)
            repeated.push_back(items[i]);
    }
    removeEqualTo(array, repeated);
    return array;
}

json& sort(json& array) { return sort(array, ArrayExtension::compareAny); }

json& sort(json& array, const Comparator& compare)
{
    if (!isArray(array) || !compare)
        return array;
    auto items = sorted(array, compare);
    array = json(std::move(items));
    return array;
}

json& pushHead(json& array, const json& object)
{
    if (isArray(array))
        array.insert(array.begin(), object);
    return array;
}

json& pushHeadN(json& array, const json& objects)
{
    if (isArray(array) && objects.is_array()) {
        json copy = objects;  // the receiver may be its own argument
        array.insert(array.begin(), copy.begin(), copy.end());
    }
    return array;
}

json& pushTail(json& array, const json& object) { return APPEND(array, object); }

json& pushTailN(json& array, const json& objects)
{
    if (isArray(array) && objects.is_array()) {
        json copy = objects;  // the receiver may be its own argument
        for (auto& object : copy)
            array.push_back(std::move(object));
    }
    return array;
}

json& popHead(json& array) { return popHeadN(array, 1); }

// The count is capped at the size before the cast, so a huge n empties the array instead of
// turning negative or reaching past the end: n = 5 on three elements removes three.
json& popHeadN(json& array, std::size_t n)
{
    if (isArray(array))
        array.erase(array.begin(), array.begin() + static_cast<long>(std::min(n, array.size())));
    return array;
}

json& popTail(json& array) { return popTailN(array, 1); }

json& popTailN(json& array, std::size_t n)
{
    if (isArray(array))
        array.erase(array.end() - static_cast<long>(std::min(n, array.size())), array.end());
    return array;
}

// Turns the number to keep into a number to drop: five elements with n = 2 lose three from the
// tail. The size check has to come first, as the unsigned subtraction would wrap for a larger n.
json& keepHead(json& array, std::size_t n)
{
    if (isArray(array) && array.size() > n)
        popTailN(array, array.size() - n);
    return array;
}

json& keepTail(json& array, std::size_t n)
{
    if (isArray(array) && array.size() > n)
        popHeadN(array, array.size() - n);
    return array;
}

json& insertObjectNoRetain(json& array, const json& object, std::size_t index)
{
    // An index equal to the size is accepted and appends.
    if (isArray(array) && index <= array.size())
        array.insert(array.begin() + static_cast<long>(index), object);
    return array;
}

json& addObjectNoRetain(json& array, const json& object) { return APPEND(array, object); }

json& removeObjectNoRelease(json& array, const json& object)
{
    // The braces copy the object into a list first, so it may be a reference to an element of this
    // same array.
    if (isArray(array))
        removeEqualTo(array, {object});
    return array;
}

json& removeAllObjectsNoRelease(json& array)
{
    if (isArray(array))
        array.clear();
    return array;
}

// Works in two passes: the comparator picks the matching elements, which are copied, and
// removeEqualTo() then drops whatever equals one of them. The comparator gets the object first
// here, the reverse of addUniqueObject().
json& removeObject(json& array, const json& object, const Comparator& compare)
{
    if (!isArray(array) || !compare)
        return array;
    std::vector<json> matches;
    for (const auto& element : array) {
        if (compare(object, element) == 0)
            matches.push_back(element);
    }
    removeEqualTo(array, matches);
    return array;
}

}  // namespace MutableArrayExtension
