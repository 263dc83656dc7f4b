#pragma once
// A timing curve of layer animations: a cubic Bezier from (0, 0) to (1, 1) through two
// control points, mapping elapsed time to progress.

namespace qvs {

class TimingFunction {
public:
    enum class Name { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

    // Linear.
    TimingFunction() = default;
    // x of the control points is clamped to [0, 1].
    TimingFunction(double x1, double y1, double x2, double y2);
    static TimingFunction named(Name name);

    // Progress at the fraction `t` of time; 0 before 0, 1 from 1 on.
    double valueAt(double t) const;

    friend bool operator==(const TimingFunction&, const TimingFunction&) = default;

private:
    double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
};

}  // namespace qvs
