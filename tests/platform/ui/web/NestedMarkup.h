#pragma once
// Markup nested or repeated many times over, for the web page tests' costly pages.

#include <string>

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

}  // namespace qvs::test
