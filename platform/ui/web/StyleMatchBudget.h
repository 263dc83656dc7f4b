#pragma once
// The work a page's style may cost the layout engine in one pass (reading the page, or laying it
// out again), counted in steps as the engine matches selectors against the page's elements (see
// CountedElement): a step is one test of a compound selector against an element, one sibling
// looked at, or one rule applied. Past limits::kMaxPageStyleSteps, or once the page is abandoned
// from another thread, spend() throws Exceeded through the engine, which stops there; the page
// then drops what the engine built.

#include <atomic>
#include <cstddef>
#include <exception>

namespace qvs {

class StyleMatchBudget {
public:
    struct Exceeded : std::exception {
        const char* what() const noexcept override { return "style matching over budget"; }
    };

    explicit StyleMatchBudget(const std::atomic<bool>& abandoned) : abandoned_(abandoned) {}

    // A fresh allowance for the next pass.
    void begin() { spent_ = 0; }
    void spend(std::size_t steps);
    std::size_t spent() const { return spent_; }

private:
    const std::atomic<bool>& abandoned_;
    std::size_t spent_ = 0;
};

}  // namespace qvs
