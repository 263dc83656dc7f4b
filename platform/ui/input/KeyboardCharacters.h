#pragma once
// What the number keyboards can type: the number pad digits only, the decimal pad digits and a
// decimal point (one in the whole text). A text field or view with such a keyboard refuses a
// typed or pasted text holding anything else, whole, as the phone's keyboard could not have
// typed it; the other keyboards type anything.

#include <string_view>

#include "platform/ui/input/TextInputTraits.h"

namespace qvs {

// Whether `inserted` can come from a keyboard of `type`, leaving `textAfter` in the input.
bool keyboardCanType(KeyboardType type, std::string_view inserted, std::string_view textAfter);
// Whether the keyboard composes text through an input method (the number keyboards do not).
bool keyboardComposes(KeyboardType type);

}  // namespace qvs
