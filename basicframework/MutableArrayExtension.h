#pragma once
// Members of mutable arrays (JSON arrays) that change the receiver and return it, for
// chaining. None fails for a bad index or count: they leave the array as it is. A null
// receiver counts as an empty array; any other value that is not an array is left alone.

#include <cstddef>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/ArrayExtension.h"

namespace MutableArrayExtension {

using ArrayExtension::Comparator;

// An empty array. (Values are copied in and out, so no array owns its elements' lifetime.)
nlohmann::json nonRetainingArray();

nlohmann::json& APPEND(nlohmann::json& array, const nlohmann::json& object);

// Appends the object unless an element compares the same: with a comparator called with
// (element, object); without one, by the elements' own comparison, which skips elements of
// another kind.
nlohmann::json& addUniqueObject(nlohmann::json& array, const nlohmann::json& object, const Comparator& compare = {});
// The same for each object in turn; objects added earlier count as elements.
nlohmann::json& addUniqueObjects(nlohmann::json& array, const nlohmann::json* objects, std::size_t count,
                                 const Comparator& compare = {});
nlohmann::json& addUniqueObjectsFromArray(nlohmann::json& array, const nlohmann::json& objects,
                                          const Comparator& compare = {});

// Removes every copy of each value that occurs more than once (by the comparator, or by the
// elements' own comparison): no copy of a repeated value stays.
nlohmann::json& unique(nlohmann::json& array);
nlohmann::json& unique(nlohmann::json& array, const Comparator& compare);

// Stable ascending sorts; a comparator that contradicts itself gives some order, never harm.
nlohmann::json& sort(nlohmann::json& array);
nlohmann::json& sort(nlohmann::json& array, const Comparator& compare);

nlohmann::json& pushHead(nlohmann::json& array, const nlohmann::json& object);
// Inserts the elements at the front, keeping their order.
nlohmann::json& pushHeadN(nlohmann::json& array, const nlohmann::json& objects);
nlohmann::json& pushTail(nlohmann::json& array, const nlohmann::json& object);
nlohmann::json& pushTailN(nlohmann::json& array, const nlohmann::json& objects);
nlohmann::json& popHead(nlohmann::json& array);
nlohmann::json& popHeadN(nlohmann::json& array, std::size_t n);
nlohmann::json& popTail(nlohmann::json& array);
nlohmann::json& popTailN(nlohmann::json& array, std::size_t n);
// Keeps only the first (last) n elements.
nlohmann::json& keepHead(nlohmann::json& array, std::size_t n);
nlohmann::json& keepTail(nlohmann::json& array, std::size_t n);

// The plain insert (ignored past the end), append, remove-every-equal-element and remove-all.
nlohmann::json& insertObjectNoRetain(nlohmann::json& array, const nlohmann::json& object, std::size_t index);
nlohmann::json& addObjectNoRetain(nlohmann::json& array, const nlohmann::json& object);
nlohmann::json& removeObjectNoRelease(nlohmann::json& array, const nlohmann::json& object);
nlohmann::json& removeAllObjectsNoRelease(nlohmann::json& array);

// Removes every element for which compare(object, element) is the same, and every other
// element equal to one of those; nothing without a comparator.
nlohmann::json& removeObject(nlohmann::json& array, const nlohmann::json& object, const Comparator& compare);

}  // namespace MutableArrayExtension
