#pragma once
// A property animation through a list of values. Without key times the values are spread
// evenly over the pass (or by distance with the paced mode); a path of straight lines is its
// corner points as values. Timing functions, when given, ease each stretch between two values.

#include <memory>
#include <vector>

#include "platform/ui/animation/PropertyAnimation.h"

namespace qvs {

class KeyframeAnimation : public PropertyAnimation {
public:
    enum class CalculationMode { Linear, Discrete, Paced };

    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath) {
        return std::shared_ptr<KeyframeAnimation>(new KeyframeAnimation(std::move(keyPath)));
    }

    std::vector<AnimationValue> values;
    // Fractions of the pass, one per value, rising from 0 to 1; ignored unless they match.
    std::vector<double> keyTimes;
    // One per stretch between two values; ignored unless they match.
    std::vector<TimingFunction> timingFunctions;
    CalculationMode calculationMode = CalculationMode::Linear;

    // Moves a point-valued key path along straight lines through these points.
    void setPath(const std::vector<Point>& points);

    std::shared_ptr<Animation> copy() const override {
        return std::shared_ptr<KeyframeAnimation>(new KeyframeAnimation(*this));
    }

protected:
    explicit KeyframeAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}
    KeyframeAnimation(const KeyframeAnimation&) = default;
    void applyProgress(LayerState& state, double progress, double passDuration) const override;

private:
    std::vector<double> effectiveKeyTimes() const;
};

}  // namespace qvs
