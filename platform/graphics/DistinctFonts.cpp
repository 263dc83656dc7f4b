/*
 * Searches a short list in order, so a font already taken passes even when it is full.
 */
#include "platform/graphics/DistinctFonts.h"

#include <algorithm>

namespace qvs {

bool DistinctFonts::take(const Font& font) {
    if (std::find(taken_.begin(), taken_.end(), font) != taken_.end()) return true;
    if (taken_.size() >= most_) return false;
    taken_.push_back(font);
    return true;
}

}  // namespace qvs
