#pragma once
// Every kind of forced line break (LineBreaks.h) as text, named: the cases of the tests that hold
// each reader of text to all of them.

#include <string>
#include <vector>

namespace qvs::test {

struct ForcedBreakKind {
    const char* name;
    std::string text;
};

inline const std::vector<ForcedBreakKind>& forcedBreakKinds() {
    static const std::vector<ForcedBreakKind> kinds = {
        {"LF", "\n"},  {"CR", "\r"},          {"CR LF", "\r\n"},          {"VT", "\v"},
        {"FF", "\f"},  {"NEL", "\u0085"},     {"line separator", "\u2028"}, {"paragraph separator", "\u2029"},
    };
    return kinds;
}

}  // namespace qvs::test
