#pragma once
// Where touches meet recognizers: the TouchRouter hands each touch change here; the
// environment gives it to the touch's recognizers, settles which recognizer may leave the
// possible state (require-to-fail, the delegate, simultaneous recognition, the first to begin
// keeps the touches), then hands the change to the touch's view, holding it back while a
// delaying recognizer is undecided and replacing it with a cancellation once a recognizer has
// taken the touch. Recognizers go back to possible once they are decided and their touches
// are lifted. One per process, main thread only.

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/input/Event.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/input/Touch.h"

namespace qvs {

class GestureEnvironment {
public:
    static GestureEnvironment& shared();

    // A touch changed (its phase says how); `event` lists every finger down.
    void deliver(const std::shared_ptr<Touch>& touch, const Event& event);

    // From GestureRecognizer.
    void requestState(GestureRecognizer& recognizer, GestureRecognizerState state);
    // The recognizer left its view or was switched off: a gesture in progress is cancelled.
    void abandon(GestureRecognizer& recognizer);
    // Runs a recognizer's timer task, then settles what it changed.
    void runTimerTask(GestureRecognizer& recognizer, const std::function<void()>& task);

    // Recognizers that have touches or wait for a decision.
    std::size_t activeCount() const { return active_.size(); }

private:
    // What the touch's view has been given.
    struct ViewDelivery {
        std::shared_ptr<Touch> touch;
        bool began = false;       // touchesBegan reached the view
        bool finished = false;    // ended or cancelled reached the view
        bool cancelled = false;   // a recognizer took the touch
        std::vector<std::pair<TouchPhase, Event>> held;
    };

    // Batches nest; the outermost one flushes held deliveries and resets decided recognizers.
    struct Batch {
        explicit Batch(GestureEnvironment& e) : env(e) { ++env.depth_; }
        ~Batch();
        GestureEnvironment& env;
    };

    void leavePossible(GestureRecognizer& r, GestureRecognizerState state);
    void fail(GestureRecognizer& r);
    void decided(GestureRecognizer& r, bool recognized);
    void cancelViewTouches(GestureRecognizer& r);
    bool sharesTouches(const GestureRecognizer& a, const GestureRecognizer& b) const;
    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
    static bool isRecognizing(GestureRecognizerState s);
    bool holds(const ViewDelivery& d, TouchPhase phase) const;
    void sendToView(ViewDelivery& d, TouchPhase phase, const Event& event);
    void flushHeld();
    void resetDecided();
    std::shared_ptr<GestureRecognizer> activeFor(const GestureRecognizer& r) const;

    std::vector<std::shared_ptr<GestureRecognizer>> active_;
    // Every touch a recognizer has had since its last reset.
    std::map<const GestureRecognizer*, std::vector<std::weak_ptr<Touch>>> seen_;
    std::map<const Touch*, ViewDelivery> deliveries_;
    int depth_ = 0;
};

}  // namespace qvs
