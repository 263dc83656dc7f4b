#include "platform/foundation/JsonReading.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/InputLimits.h"

namespace qvs {

bool withinJsonLimits(std::string_view text) {
    // One pass: brackets inside strings do not count; a valid text never holds a raw NUL, not
    // even inside a string, so any NUL refuses it.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\0') return false;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > limits::kMaxJsonDepth) return false;
            break;
        case ']':
        case '}':
            // An unmatched closer makes the text invalid; the parser says so.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return true;
}

nlohmann::json parseJson(std::string_view text) {
    if (!withinJsonLimits(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::ordered_json parseOrderedJson(std::string_view text) {
    if (!withinJsonLimits(text)) return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

}  // namespace qvs
