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

// An array reached from the top-level object through `keys` (each a member of an object), of which
// only the first `maxItems` elements are kept. The rest are skipped as the text is parsed, so they
// never become values: a reply of thousands costs the memory of the ones kept.
struct JsonArrayBound {
    std::span<const std::string_view> keys;
    std::size_t maxItems = 0;
};
nlohmann::json parseJson(std::string_view text, const JsonArrayBound& bound);
nlohmann::ordered_json parseOrderedJson(std::string_view text);

}  // namespace qvs
