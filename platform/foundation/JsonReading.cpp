#include "platform/foundation/JsonReading.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

using nlohmann::json;

constexpr std::string_view kAnyElement = "[]";
constexpr std::string_view kAnyDepth = "*";

// A bound's place split at its dots: the steps from the top, or the one member name of a list
// bounded at any depth.
struct Place {
    std::vector<std::string_view> steps;
    bool anyDepth = false;
};

Place placeOf(std::string_view text) {
    Place place;
    for (std::size_t from = 0;;) {
        const std::size_t dot = text.find('.', from);
        place.steps.push_back(text.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    if (place.steps.size() == 2 && place.steps[0] == kAnyDepth) {
        place.anyDepth = true;
        place.steps.erase(place.steps.begin());
    }
    return place;
}

// Builds the document from the parser's events, as the library's own builder does, deciding for
// each value as it starts whether it is kept: an element of a list past its bound, or a member
// of an object past its bound, is skipped whole (its insides are read, never made into values).
// Each event costs a look at the bounds, so the parse stays linear in the text. A value kept past
// the budget stops the parse there: the rest of the text is never read.
class BoundedBuilder {
public:
    BoundedBuilder(json& root, const JsonBounds& bounds) : root_(root), bounds_(bounds), totals_(bounds.lists.size()) {
        // One bit a place in a frame's onPath.
        if (bounds.lists.size() > 64) throw std::invalid_argument("at most 64 list bounds");
        places_.reserve(bounds.lists.size());
        for (const auto& list : bounds.lists) places_.push_back(placeOf(list.place));
    }

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(json::number_integer_t value) { return put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return put(value); }
    bool string(json::string_t& value) { return put(value, value.size()); }
    bool binary(json::binary_t& value) { return put(json::binary_t(value)); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool key(json::string_t& name) {
        if (skipping_ > 0) return true;
        Frame& object = open_.back();
        object.slot = nullptr;
        if (object.count >= bounds_.maxMembers) return true;
        if (!spend(name.size())) return false;
        ++object.count;
        object.key = name;
        object.slot = &(*object.value)[name];
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // The parse stopped because the document would have passed its budget.
    bool overBudget() const { return overBudget_; }

private:
    struct Frame {
        json* value = nullptr;
        std::uint64_t onPath = 0;  // the bounds from the top whose place leads here
        int bound = -1;            // a list: the entry that bounds it (-1: none)
        std::size_t maxItems = 0;  // a list: the elements it keeps
        std::size_t count = 0;     // elements or members kept so far
        json* slot = nullptr;      // an object: where the member being read goes (null: skipped)
        std::string key;           // an object: the name of that member
    };

    // Where a value starting now goes; null when it is skipped. `step` is its name, or "[]" for
    // an element.
    json* place(json&& value, std::string_view& step) {
        if (open_.empty()) {
            ++values_;
            root_ = std::move(value);
            return &root_;
        }
        Frame& parent = open_.back();
        if (parent.value->is_array()) {
            if (parent.count >= parent.maxItems) return nullptr;
            if (parent.bound >= 0) {
                auto& total = totals_[static_cast<std::size_t>(parent.bound)];
                if (total >= bounds_.lists[static_cast<std::size_t>(parent.bound)].maxTotal) return nullptr;
                ++total;
            }
            ++parent.count;
            ++values_;
            step = kAnyElement;
            parent.value->push_back(std::move(value));
            return &parent.value->back();
        }
        json* slot = std::exchange(parent.slot, nullptr);
        if (!slot) return nullptr;
        ++values_;
        step = parent.key;
        *slot = std::move(value);
        return slot;
    }

    // Counts `bytes` of kept text against the budget; false once it is spent.
    bool spend(std::size_t bytes) {
        bytes_ += bytes;
        if (bytes_ > bounds_.maxBytes) overBudget_ = true;
        return !overBudget_;
    }
    // After a value was placed: false once the values kept pass the budget.
    bool withinValues() {
        if (values_ > bounds_.maxValues) overBudget_ = true;
        return !overBudget_;
    }

    // A scalar: `bytes` of text when it is a string.
    template <class Value>
    bool put(Value&& value, std::size_t bytes = 0) {
        if (skipping_ > 0) return true;
        std::string_view step;
        if (!place(json(std::forward<Value>(value)), step)) return true;
        return withinValues() && spend(bytes);
    }

    bool open(json::value_t type) {
        if (skipping_ > 0) {
            ++skipping_;
            return true;
        }
        // The new value's place is `steps` long: none for the top-level value.
        const std::size_t steps = open_.size();
        const std::uint64_t parentPath = open_.empty() ? 0 : open_.back().onPath;
        std::string_view step;
        json* value = place(json(type), step);
        if (!value) {
            skipping_ = 1;
            return true;
        }
        if (!withinValues()) return false;
        Frame frame;
        frame.value = value;
        frame.maxItems = bounds_.otherLists;
        for (std::size_t i = 0; i < places_.size(); ++i) {
            const Place& p = places_[i];
            const bool isList = type == json::value_t::array;
            if (p.anyDepth) {
                if (isList && frame.bound < 0 && step != kAnyElement && step == p.steps[0])
                    frame.bound = static_cast<int>(i);
                continue;
            }
            // Every place starts at the top-level value; below it, each step must match.
            if (steps > 0) {
                if (!(parentPath >> i & 1) || p.steps.size() < steps) continue;
                const std::string_view want = p.steps[steps - 1];
                if (want != step) continue;
            }
            frame.onPath |= std::uint64_t(1) << i;
            if (isList && frame.bound < 0 && p.steps.size() == steps) frame.bound = static_cast<int>(i);
        }
        if (frame.bound >= 0) frame.maxItems = bounds_.lists[static_cast<std::size_t>(frame.bound)].maxItems;
        open_.push_back(std::move(frame));
        return true;
    }

    bool close() {
        if (skipping_ > 0) --skipping_;
        else open_.pop_back();
        return true;
    }

    json& root_;
    const JsonBounds& bounds_;
    std::vector<Place> places_;
    std::vector<std::size_t> totals_;
    std::vector<Frame> open_;
    std::size_t skipping_ = 0;  // depth inside a value being skipped
    std::size_t values_ = 0;    // values kept so far
    std::size_t bytes_ = 0;     // bytes of their strings and member names
    bool overBudget_ = false;
};

}  // namespace

nlohmann::json parseJson(std::string_view text, const JsonBounds& bounds, JsonOutcome* outcome) {
    JsonOutcome unused;
    JsonOutcome& said = outcome ? *outcome : unused;
    said = JsonOutcome::Malformed;
    const nlohmann::json discarded(nlohmann::json::value_t::discarded);
    if (!withinJsonLimits(text)) return discarded;
    nlohmann::json root;
    BoundedBuilder builder(root, bounds);
    const bool parsed = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
    if (builder.overBudget()) {
        said = JsonOutcome::OverBudget;
        return discarded;
    }
    if (!parsed) return discarded;
    said = JsonOutcome::Parsed;
    return root;
}

nlohmann::ordered_json parseOrderedJson(std::string_view text) {
    if (!withinJsonLimits(text)) return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

}  // namespace qvs
