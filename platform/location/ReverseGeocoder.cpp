/*
 * Answers one reverse-geocoding request at a time through a main-loop task whose id, held in
 * pending_, marks the request as running until the task starts or is cancelled.
 */
#include "platform/location/ReverseGeocoder.h"

#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationSimulator.h"

namespace qvs {

ReverseGeocoder::~ReverseGeocoder() {
    // The task captures this, so it must not outlive the object; its completion is dropped
    // uncalled.
    if (pending_) RunLoop::main().cancel(pending_);
}

void ReverseGeocoder::reverseGeocodeLocation(const Location& location, Completion completion) {
    if (!completion) return;
    if (pending_) {
        // Delivered before this call returns; the running request keeps its completion_.
        LocationError busy{LocationError::kGeocodeCanceled, "another request is running"};
        completion({}, &busy);
        return;
    }
    completion_ = std::move(completion);
    pending_ = RunLoop::main().postDelayed(0, [this, location] {
        pending_ = 0;
        std::optional<LocationError> error;
        std::vector<Placemark> found = LocationSimulator::shared().placemarksFor(location, error);
        // The completion may start the next request.
        Completion done = std::move(completion_);
        completion_ = nullptr;
        done(found, error ? &*error : nullptr);
    });
}

void ReverseGeocoder::cancelGeocode() {
    if (!pending_) return;
    RunLoop::main().cancel(pending_);
    pending_ = 0;
    // Both members are cleared before the call, so a completion that starts a new request finds
    // the geocoder idle.
    Completion done = std::move(completion_);
    completion_ = nullptr;
    LocationError cancelled{LocationError::kGeocodeCanceled, "cancelled"};
    if (done) done({}, &cancelled);
}

}  // namespace qvs
