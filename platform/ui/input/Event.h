#pragma once
// A touch event: the moment it happened and every finger on the window then (those that
// changed and those that stayed). Views and recognizers are handed the changed touches
// separately; the event answers for the rest.

#include <memory>
#include <vector>

#include "platform/ui/input/Touch.h"

namespace qvs {

class GestureRecognizer;

class Event {
public:
    enum class Type { Touches = 0 };

    Event(double timestamp, TouchList allTouches) : timestamp_(timestamp), all_(std::move(allTouches)) {}

    Type type() const { return Type::Touches; }
    double timestamp() const { return timestamp_; }
    const TouchList& allTouches() const { return all_; }
    // The touches whose hit view is `view`.
    TouchList touchesForView(const View* view) const;
    TouchList touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

private:
    double timestamp_;
    TouchList all_;
};

}  // namespace qvs
