/*
 * Evaluates a cubic Bezier timing curve. The curve gives both x (time) and y (progress) in terms
 * of a parameter s, so valueAt() first solves x(s) = t and then returns y(s).
 */
#include "platform/ui/animation/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace qvs {

namespace {

// One coordinate of the Bézier with end points 0 and 1 at parameter s.
double bezier(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

// With both x values within 0 to 1, x never falls as s grows, which the bisection relies on. y is
// left free so that progress can overshoot.
TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2) {}

TimingFunction TimingFunction::named(Name name) {
    switch (name) {
    case Name::Linear: return {};
    case Name::EaseIn: return {0.42, 0, 1, 1};
    case Name::EaseOut: return {0, 0, 0.58, 1};
    case Name::EaseInEaseOut: return {0.42, 0, 0.58, 1};
    case Name::Default: return {0.25, 0.1, 0.25, 1};
    }
    return {};
}

double TimingFunction::valueAt(double t) const {
    // Written as a negation so that NaN gives 0 too.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    // Both control points lie on the diagonal, so x and y are the same function of s and y equals
    // t.
    if (x1_ == y1_ && x2_ == y2_) return t;
    // Find the parameter whose x is t: Newton first, bisection when the slope is flat.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(x1_, x2_, s) - t;
        if (std::fabs(err) < 1e-9) return bezier(y1_, y2_, s);
        double slope = bezierSlope(x1_, x2_, s);
        if (std::fabs(slope) < 1e-6) break;
        s -= err / slope;
    }
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        double x = bezier(x1_, x2_, s);
        if (std::fabs(x - t) < 1e-9) break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezier(y1_, y2_, s);
}

}  // namespace qvs
