/*
 * Guards one process-wide, bounded font set with a mutex, held through each call so that two
 * threads cannot both claim the last free place.
 */
#include "platform/graphics/OutsideFonts.h"

#include <mutex>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/DistinctFonts.h"

namespace qvs::OutsideFonts {

namespace {

struct Taken {
    std::mutex mutex;
    DistinctFonts fonts{limits::kMaxOutsideFonts};
};

Taken& shared() {
    static Taken* taken = new Taken();  // outlives every static that may still lay text out at exit
    return *taken;
}

}  // namespace

bool take(const Font& font) {
    Taken& t = shared();
    std::lock_guard<std::mutex> guard(t.mutex);
    return t.fonts.take(font);
}

std::vector<Font> taken() {
    Taken& t = shared();
    std::lock_guard<std::mutex> guard(t.mutex);
    // The returned vector is built before the guard unlocks, so another thread's take cannot
    // change the set midway.
    return t.fonts.taken();
}

void resetForTesting() {
    Taken& t = shared();
    std::lock_guard<std::mutex> guard(t.mutex);
    t.fonts.clear();
}

}  // namespace qvs::OutsideFonts
