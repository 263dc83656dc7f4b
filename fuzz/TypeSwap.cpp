/*
 * Copies a JSON value depth first, replacing some values on the way. The constructor hashes the
 * input into one state word, which swapped() and otherKind() both advance through draw(), so a
 * second swapped() call on one object continues the sequence instead of repeating it.
 */
#include "fuzz/TypeSwap.h"

#include <string>

#include <nlohmann/json.hpp>

namespace qvs::fuzz {

using nlohmann::json;

TypeSwap::TypeSwap(std::string_view input) : state_(1469598103934665603ull)
{
    // Unsigned, so that bytes from 128 up are not sign-extended into the upper half of the state.
    for (unsigned char c : input)
        state_ = (state_ ^ c) * 1099511628211ull;
}

std::uint32_t TypeSwap::draw()
{
    // xorshift64*: cheap, and the same sequence for the same seed.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 2685821657736338717ull) >> 32);
}

json TypeSwap::otherKind(const json& value)
{
    // A stand-in made from the value itself where it can be, so that ids stay ids-like.
    switch (draw() % 6) {
    case 0:
        if (value.is_number())
            return value.dump();
        // A text becomes its length in bytes ("abc" gives 3); nulls, flags, lists and dictionaries
        // become 1.
        return value.is_string() ? json(static_cast<std::int64_t>(value.get_ref<const std::string&>().size())) : json(1);
    case 1: return value.is_string() ? json(!value.get_ref<const std::string&>().empty()) : json(draw() % 2 == 0);
    case 2: return nullptr;
    case 3: {
        if (value.is_object()) {
            // Keys are dropped: {"a":7,"b":8} becomes [7,8].
            json list = json::array();
            for (const auto& [key, member] : value.items())
                list.push_back(member);
            return list;
        }
        return value.is_array() ? json::array() : json::array({value});
    }
    case 4: {
        if (value.is_array()) {
            // Positions become keys: [7,8] becomes {"0":7,"1":8}.
            json dictionary = json::object();
            for (std::size_t i = 0; i < value.size(); ++i)
                dictionary[std::to_string(i)] = value[i];
            return dictionary;
        }
        return value.is_object() ? json::object() : json{{"value", value}};
    }
    default: return value.is_number_float() ? json(-1) : json(0.5);
    }
}

json TypeSwap::swapped(const json& value)
{
    // A replaced value is not descended into, so wrapping adds at most one level on any path.
    if (draw() % 3 == 0)
        return otherKind(value);
    if (value.is_object()) {
        json copy = json::object();
        for (const auto& [key, member] : value.items())
            copy[key] = swapped(member);
        return copy;
    }
    if (value.is_array()) {
        json copy = json::array();
        for (const auto& element : value)
            copy.push_back(swapped(element));
        return copy;
    }
    return value;
}

}  // namespace qvs::fuzz
