#pragma once
// Values of the wrong kind throughout a reply, as a loosely typed server (or anyone on the
// path) would send them: numbers, texts, flags, nulls, lists and dictionaries turn into one
// another at every level, each choice drawn from a seed, so that one fuzz input always makes
// the same reply.

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qvs::fuzz {

class TypeSwap {
public:
    // The seed from the bytes of the fuzz input.
    explicit TypeSwap(std::string_view input);

    // A copy of `value` with about one value in three of another kind; the copy nests at most
    // one level deeper than `value`.
    nlohmann::json swapped(const nlohmann::json& value);

private:
    std::uint32_t draw();
    nlohmann::json otherKind(const nlohmann::json& value);

    std::uint64_t state_;
};

}  // namespace qvs::fuzz
