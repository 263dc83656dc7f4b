#pragma once
// Markup nested or repeated many times over, for the web page tests' costly pages.

#include <cstddef>
#include <string>

#include "tests/support/RepeatedText.h"

namespace qvs::test {

// `open` `depth` times, then `inner`, then `close` as many times.
inline std::string nestedMarkup(const std::string& open, const std::string& inner, const std::string& close, int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

// Tables `depth` deep, one cell each, the text in the deepest.
inline std::string nestedTables(int depth) {
    return nestedMarkup("<table><tr><td>", "最深处", "</td></tr></table>", depth);
}

// `count` inline tables of a word each, between spaces: the engine makes three boxes of each.
inline std::string inlineTables(std::size_t count) {
    return "<style>i{display:inline-table}</style>" + repeated("<i>t</i> ", count);
}

}  // namespace qvs::test
