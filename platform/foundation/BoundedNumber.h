#pragma once
// A number that may come from outside (another user's markup, a style built from it, a layer's
// opacity or a shadow from an animation's arithmetic) as a length, a spacing, a size or a fraction
// takes it, one way everywhere: the text, the canvas and the renderer. Within [low, high]; one past
// either end taken as that end; one that is no number at all (NaN) as `fallback`, the default.
//
// An infinity is past an end like any other number there, and is taken as that end: it is what
// arithmetic gives for a number too large to hold ("1e309" read from markup, a scale of 1e300
// squared), so the larger an input grows the same way the same it reads, with no jump from the
// bound to the default at the last finite double. Only NaN says nothing of its size or sign.

#include <algorithm>
#include <cmath>

namespace qvs {

inline double boundedNumber(double value, double low, double high, double fallback = 0) {
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

// A share from 0 to 1 (an opacity, an alpha, a colour channel); no number is none.
inline double boundedFraction(double value) { return boundedNumber(value, 0, 1); }

}  // namespace qvs
