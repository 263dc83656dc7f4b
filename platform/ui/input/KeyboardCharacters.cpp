/*
 * Decides which text a number keyboard lets through and which keyboards compose, from the
 * arguments alone and with no state kept.
 */
#include "platform/ui/input/KeyboardCharacters.h"

#include <algorithm>

namespace qvs {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool keyboardCanType(KeyboardType type, std::string_view inserted, std::string_view textAfter) {
    // Deleting is always possible, whatever a program put in the text before.
    if (inserted.empty()) return true;
    switch (type) {
    case KeyboardType::NumberPad: return std::all_of(inserted.begin(), inserted.end(), isDigit);
    // The points are counted in the whole resulting text, not in the insertion: typing "." into
    // "12.5" would leave two and is refused.
    case KeyboardType::DecimalPad:
        return std::all_of(inserted.begin(), inserted.end(), [](char c) { return isDigit(c) || c == '.'; }) &&
               std::count(textAfter.begin(), textAfter.end(), '.') <= 1;
    default: return true;
    }
}

bool keyboardComposes(KeyboardType type) { return type != KeyboardType::NumberPad && type != KeyboardType::DecimalPad; }

}  // namespace qvs
