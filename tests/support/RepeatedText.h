#pragma once
// A piece of text over and over: the long, odd texts other users can send.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvs::test {

inline std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace qvs::test
