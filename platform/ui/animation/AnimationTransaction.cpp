#include "platform/ui/animation/AnimationTransaction.h"

#include <cmath>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace qvs {

namespace {

struct Level {
    double duration = AnimationTransaction::kDefaultDuration;
    std::optional<TimingFunction> timing;
};

// The implicit level first, then one per begin().
std::vector<Level>& levels() {
    static std::vector<Level> stack{Level{}};
    return stack;
}

// A change to the implicit level lasts until the end of this turn of the loop.
void touchImplicit() {
    static bool resetPosted = false;
    if (levels().size() != 1 || resetPosted) return;
    resetPosted = true;
    RunLoop::main().post([] {
        resetPosted = false;
        levels().front() = Level{};
    });
}

}  // namespace

void AnimationTransaction::begin() {
    // A nested pair starts from what the enclosing one says.
    levels().push_back(levels().back());
}

void AnimationTransaction::commit() {
    if (levels().size() > 1) levels().pop_back();
}

int AnimationTransaction::depth() { return int(levels().size()) - 1; }

double AnimationTransaction::animationDuration() { return levels().back().duration; }

void AnimationTransaction::setAnimationDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return;
    touchImplicit();
    levels().back().duration = seconds;
}

std::optional<TimingFunction> AnimationTransaction::animationTimingFunction() { return levels().back().timing; }

void AnimationTransaction::setAnimationTimingFunction(std::optional<TimingFunction> function) {
    touchImplicit();
    levels().back().timing = function;
}

}  // namespace qvs
