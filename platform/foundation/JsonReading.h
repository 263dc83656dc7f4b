#pragma once
// Reading JSON that comes from outside (server replies, kept cache files, stored settings):
// the whole text by its length, nested no deeper than limits::kMaxJsonDepth. Anything else is
// discarded (is_discarded() is true), as a text that does not parse is.

#include <cstddef>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

// True when `text` holds no NUL byte (which the parser would take for the end of the text,
// accepting what comes before it) and nests arrays and objects no deeper than the limit.
bool withinJsonLimits(std::string_view text);

nlohmann::json parseJson(std::string_view text);

// A list in outside JSON and how many of its elements are kept (see JsonBounds).
struct JsonListBound {
    // Where the list stands: the member names from the top-level value down to it, joined by
    // dots, "[]" standing for any element of a list ("obj.listData", "obj", "obj.[].doctors");
    // or "*." and one member name: a list under that name at any depth ("*.photoes").
    std::string_view place;
    // The elements kept of each such list, and of all such lists of one text together.
    std::size_t maxItems = 0;
    std::size_t maxTotal = static_cast<std::size_t>(-1);
};

// What of a text's lists and objects is kept. The first entry of `lists` that names a list
// bounds it; a list that no entry names keeps `otherLists` elements; an object keeps its first
// `maxMembers` members. The rest are skipped as the text is parsed, at any depth, so they never
// become values: a reply of thousands costs the memory of the ones kept, and the time of reading
// its text once.
// Those bounds hold each list and object apart, so what they keep multiplies with the nesting:
// lists of 60 in lists of 60, four deep, keep millions of values. The budget holds the whole
// document: at most `maxValues` values kept (every object, list, member value and element, the
// top-level value too) and `maxBytes` bytes of their text (strings and member names). A text
// whose kept values would pass either is not parsed further: it reads as over its budget.
struct JsonBounds {
    std::span<const JsonListBound> lists;
    std::size_t otherLists = static_cast<std::size_t>(-1);
    std::size_t maxMembers = static_cast<std::size_t>(-1);
    std::size_t maxValues = static_cast<std::size_t>(-1);
    std::size_t maxBytes = static_cast<std::size_t>(-1);
};

// What a bounded parse made of a text.
enum class JsonOutcome {
    Parsed,
    Malformed,   // not JSON, or past the nesting or NUL bounds above
    OverBudget,  // well formed as far as it was read, but its kept values would pass the budget
};
// The document, or a discarded value when the outcome is not Parsed; `outcome` (when given)
// says which.
nlohmann::json parseJson(std::string_view text, const JsonBounds& bounds, JsonOutcome* outcome = nullptr);
nlohmann::ordered_json parseOrderedJson(std::string_view text);

}  // namespace qvs
