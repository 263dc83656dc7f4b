#pragma once
// Stand-in for the phone's location manager, one fix at a time: startUpdatingLocation()
// reports the simulator's fix (or its error, or a denial when the user said no) to the
// delegate on a later turn of the main run loop, once, unless updates were stopped first.
// The delegate is not owned (clear it or stop before it goes). Main thread only.

#include <cstdint>
#include <optional>

#include "platform/location/Location.h"
#include "platform/location/LocationSimulator.h"

namespace qvs {

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // The new fix and the one before it (null for the first).
    virtual void locationManagerDidUpdateToLocation(LocationManager&, const Location& newLocation,
                                                    const Location* oldLocation) {}
    virtual void locationManagerDidFailWithError(LocationManager&, const LocationError& error) {}
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager&, LocationAuthorizationStatus) {}
};

class LocationManager {
public:
    LocationManager() = default;
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static LocationAuthorizationStatus authorizationStatus();
    static bool locationServicesEnabled() { return true; }
    // Asks the user when they have not answered yet; the stand-in user allows.
    void requestWhenInUseAuthorization();

    LocationManagerDelegate* delegate() const { return delegate_; }
    void setDelegate(LocationManagerDelegate* delegate) { delegate_ = delegate; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }
    // The last fix reported.
    const std::optional<Location>& location() const { return location_; }

private:
    void report();

    LocationManagerDelegate* delegate_ = nullptr;
    double desiredAccuracy_ = -1;  // best
    bool updating_ = false;
    std::uint64_t pending_ = 0;
    std::optional<Location> location_;
};

}  // namespace qvs
