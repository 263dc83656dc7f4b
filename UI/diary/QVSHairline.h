#pragma once
// Hairlines of the diary views: one point thick on a screen of scale 1, half a point otherwise.

#include "platform/ui/view/Screen.h"

namespace QVSHairline {

inline double thickness() { return qvs::Screen::main().scale() == 1 ? 1.0 : 0.5; }

}  // namespace QVSHairline
