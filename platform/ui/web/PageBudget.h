#pragma once
// The work a page may cost the layout engine in one pass (reading the page, or laying it out
// again), counted in steps as the engine goes (see CountedElement). A page has two: one for its
// style (a step is one test of a compound selector against an element, one sibling looked at, or
// one rule applied) and one for its layout (a step is one element laid out once, or one of its
// children walked while doing so). Past its limit, or once the page is abandoned from another
// thread, spend() throws Exceeded through the engine, which stops there; the page then drops what
// the engine built.

#include <atomic>
#include <cstddef>
#include <exception>

namespace qvs {

class PageBudget {
public:
    struct Exceeded : std::exception {
        const char* what() const noexcept override { return "page over its budget"; }
    };

    PageBudget(std::size_t limit, const std::atomic<bool>& abandoned) : limit_(limit), abandoned_(abandoned) {}

    // A fresh allowance for the next pass.
    void begin() { spent_ = 0; }
    void spend(std::size_t steps);
    // Steps taken where nothing may be thrown through the engine (it is parsing the page, and
    // would leave the parser's tree unfreed): counted, and the next spend() past the limit throws.
    void count(std::size_t steps);
    std::size_t spent() const { return spent_; }

private:
    std::size_t limit_;
    const std::atomic<bool>& abandoned_;
    std::size_t spent_ = 0;
};

}  // namespace qvs
