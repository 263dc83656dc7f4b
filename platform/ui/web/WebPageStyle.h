#pragma once
// A page's style sheets made safe for the layout engine, whose own reader removes comments, splits
// selectors and descends into blocks at a cost that grows with the square of the text or with its
// nesting, and whose matching walks back over the ancestors once per combinator. Each sheet is
// read once, in order, and written again without comments, without at-rules but one level of
// @media, and without the rules the engine would misread (braces, quotes or '<' in their
// declarations) or that cost too much: a selector of more than limits::kMaxSelectorCombinators
// combinators or kMaxSelectorBytes bytes is dropped, as is a rule whose declarations pass
// kMaxDeclarationBytes. The sheets of one page keep at most limits::kMaxPageStyleBytes bytes and
// limits::kMaxPageStyleSelectors selectors between them; the rules after that are dropped.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvs {

class WebPageStyle {
public:
    static constexpr std::size_t kMaxSelectorBytes = 512;
    static constexpr std::size_t kMaxDeclarationBytes = 2048;

    // The bounded form of the page's next style sheet (any bytes).
    std::string bounded(std::string_view css);

    // The selectors kept so far, over all the page's sheets.
    std::size_t selectors() const { return selectors_; }

private:
    std::size_t rule(std::string_view text, std::size_t at, std::string& out);
    std::size_t atRule(std::string_view text, std::size_t at, bool mediaAllowed, std::string& out);
    std::size_t rules(std::string_view text, std::size_t at, bool mediaAllowed, std::string& out);
    bool keep(std::string_view piece, std::string& out);

    std::size_t bytes_ = 0;
    std::size_t selectors_ = 0;
    bool full_ = false;
};

}  // namespace qvs
