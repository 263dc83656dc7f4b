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

namespace {

// Follows the parser's events down the path of the bounded array. The containers on the path are
// open at depths 0 .. onPath - 1: objects above the array's depth (keys.size()), then the array,
// whose elements start at depth keys.size() + 1.
class ArrayBoundFilter {
public:
    explicit ArrayBoundFilter(const JsonArrayBound& bound) : bound_(bound) {}

    bool operator()(int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        const std::size_t at = static_cast<std::size_t>(depth), arrayDepth = bound_.keys.size();
        switch (event) {
        case Event::key:
            if (at == onPath_ && at >= 1 && at <= arrayDepth && parsed.is_string())
                keyOnPath_ = parsed.get_ref<const std::string&>() == bound_.keys[at - 1];
            return true;
        case Event::object_start:
        case Event::array_start:
            if (at != onPath_) return true;
            if (onPath_ == arrayDepth + 1) return ++items_ <= bound_.maxItems;  // an element
            if (at > 0 && !keyOnPath_) return true;
            if (event == Event::object_start ? at < arrayDepth : at == arrayDepth) {
                ++onPath_;
                keyOnPath_ = false;
                items_ = 0;
            }
            return true;
        case Event::value:
            return !(at == onPath_ && onPath_ == arrayDepth + 1) || ++items_ <= bound_.maxItems;
        case Event::object_end:
        case Event::array_end:
            if (at < onPath_) {
                onPath_ = at;
                keyOnPath_ = false;
            }
            return true;
        }
        return true;
    }

private:
    const JsonArrayBound& bound_;
    std::size_t onPath_ = 0, items_ = 0;
    bool keyOnPath_ = false;
};

}  // namespace

nlohmann::json parseJson(std::string_view text, const JsonArrayBound& bound) {
    if (!withinJsonLimits(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, ArrayBoundFilter(bound), false);
}

nlohmann::ordered_json parseOrderedJson(std::string_view text) {
    if (!withinJsonLimits(text)) return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

}  // namespace qvs
