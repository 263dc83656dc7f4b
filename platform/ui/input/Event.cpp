/*
 * Filters an event's full touch list by hit view or by attached recognizer, keeping the list's
 * order and returning an empty list when nothing matches.
 */
#include "platform/ui/input/Event.h"

#include <algorithm>

namespace qvs {

TouchList Event::touchesForView(const View* view) const {
    TouchList out;
    for (const auto& t : all_)
        if (t->view() == view) out.push_back(t);
    return out;
}

TouchList Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    TouchList out;
    for (const auto& t : all_) {
        const auto& rs = t->gestureRecognizers();
        if (std::any_of(rs.begin(), rs.end(), [&](const auto& r) { return r.get() == recognizer; })) out.push_back(t);
    }
    return out;
}

}  // namespace qvs
