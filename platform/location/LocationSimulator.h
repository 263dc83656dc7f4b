#pragma once
// Where this machine says the phone is, for the location manager and the reverse geocoder:
// the user's answer to the location permission, the fix (or the error the manager reports)
// and the places the geocoder finds (or its error). Tests set them; otherwise they come from
// the setting "simulatedLocation", an object with "latitude", "longitude", "country",
// "state", "city", "thoroughfare" (text) and "authorization" ("denied", "restricted",
// "notDetermined"; allowed when missing). Without that setting there is no fix and no place.
// Main thread only.

#include <optional>
#include <vector>

#include "platform/location/Location.h"

namespace qvs {

enum class LocationAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class LocationSimulator {
public:
    static LocationSimulator& shared();

    LocationAuthorizationStatus authorizationStatus() const;
    void setAuthorizationStatus(LocationAuthorizationStatus status) { status_ = status; }

    // The fix the next update reports, or the error it fails with.
    void setLocation(Coordinate coordinate, double horizontalAccuracy = 65);
    void setLocationError(long code);
    // Either a location or an error.
    const Location* location() const;
    LocationError locationError() const;

    // What reverse geocoding finds (in order), or the error it fails with.
    void setPlacemarks(std::vector<Placemark> placemarks);
    void setGeocodeError(long code);
    // The places for `location` (each placed there), or an error.
    std::vector<Placemark> placemarksFor(const Location& location, std::optional<LocationError>& error) const;

    // Back to what the settings say.
    void resetForTesting();

private:
    LocationSimulator() = default;
    void loadSettings() const;

    mutable bool loaded_ = false;
    mutable std::optional<LocationAuthorizationStatus> status_;
    mutable std::optional<Location> location_;
    mutable std::optional<long> locationError_;
    mutable std::optional<std::vector<Placemark>> placemarks_;
    mutable std::optional<long> geocodeError_;
};

}  // namespace qvs
