/*
 * Delivers one result per start through a task on the main run loop. The task's handle in pending_
 * keeps a second start from posting another and lets a stop or the destructor cancel it. When the
 * task runs, it settles the simulator's permission first, then passes the delegate a fix or an
 * error.
 */
#include "platform/location/LocationManager.h"

#include "platform/foundation/RunLoop.h"

namespace qvs {

LocationManager::~LocationManager() {
    // The posted task holds a bare this, so it must not outlive the manager.
    if (pending_) RunLoop::main().cancel(pending_);
}

LocationAuthorizationStatus LocationManager::authorizationStatus() {
    return LocationSimulator::shared().authorizationStatus();
}

void LocationManager::requestWhenInUseAuthorization() {
    LocationSimulator& world = LocationSimulator::shared();
    if (world.authorizationStatus() != LocationAuthorizationStatus::NotDetermined) return;
    world.setAuthorizationStatus(LocationAuthorizationStatus::Authorized);
    if (delegate_) delegate_->locationManagerDidChangeAuthorizationStatus(*this, LocationAuthorizationStatus::Authorized);
}

void LocationManager::startUpdatingLocation() {
    updating_ = true;
    if (pending_) return;
    pending_ = RunLoop::main().postDelayed(0, [this] {
        // Cleared before report() so that a delegate calling startUpdatingLocation() from its
        // callback can post the next update.
        pending_ = 0;
        report();
    });
}

void LocationManager::stopUpdatingLocation() {
    updating_ = false;
    if (pending_) RunLoop::main().cancel(pending_);
    pending_ = 0;
}

void LocationManager::report() {
    if (!updating_) return;
    const LocationSimulator& world = LocationSimulator::shared();
    // The phone asks a user who has not answered yet; the stand-in user allows.
    if (world.authorizationStatus() == LocationAuthorizationStatus::NotDetermined) requestWhenInUseAuthorization();
    LocationAuthorizationStatus status = world.authorizationStatus();
    const Location* fix = world.location();
    if (status == LocationAuthorizationStatus::Denied || status == LocationAuthorizationStatus::Restricted) {
        // A denial ends updating; a missing fix leaves updating_ true.
        updating_ = false;
        if (delegate_) delegate_->locationManagerDidFailWithError(*this, {LocationError::kDenied, "location use denied"});
        return;
    }
    if (!fix) {
        if (delegate_) delegate_->locationManagerDidFailWithError(*this, world.locationError());
        return;
    }
    Location now = *fix;
    now.timestamp = RunLoop::main().now();
    // Copied because location_ is overwritten before the delegate is told, so location() already
    // gives the new fix inside the callback.
    std::optional<Location> before = location_;
    location_ = now;
    if (delegate_) delegate_->locationManagerDidUpdateToLocation(*this, now, before ? &*before : nullptr);
}

}  // namespace qvs
