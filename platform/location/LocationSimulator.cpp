/*
 * Holds the simulated permission, fix and places, filled from one JSON setting the first time they
 * are needed. The getters load it lazily, which is why the state is mutable. Setting a fix or
 * places clears the matching error and the reverse, so the location manager and the geocoder each
 * see one outcome.
 */
#include "platform/location/LocationSimulator.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/foundation/Settings.h"

namespace qvs {

namespace {

constexpr char kSettingKey[] = "simulatedLocation";

std::optional<std::string> textAt(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The limits themselves pass: latitude 90 is valid, 90.5 is not, and neither is NaN or infinity.
bool validCoordinate(Coordinate c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90 &&
           std::fabs(c.longitude) <= 180;
}

}  // namespace

LocationSimulator& LocationSimulator::shared() {
    static LocationSimulator simulator;
    return simulator;
}

// A setting that is not an object, or an unusable coordinate, counts as no fix: the manager
// then reports that the location is unknown.
void LocationSimulator::loadSettings() const {
    if (loaded_) return;
    // Set before the setting is looked at, so a missing or unusable one is not read again until
    // resetForTesting().
    loaded_ = true;
    nlohmann::json setting = Settings::shared().value(kSettingKey);
    if (!setting.is_object()) return;
    auto status = textAt(setting, "authorization");
    // setAuthorizationStatus() does not load first, so a status it set may already be here and
    // wins over the setting. Unrecognised text leaves status_ empty, which reads as Authorized.
    if (!status_ && status) {
        if (*status == "denied") status_ = LocationAuthorizationStatus::Denied;
        else if (*status == "restricted") status_ = LocationAuthorizationStatus::Restricted;
        else if (*status == "notDetermined") status_ = LocationAuthorizationStatus::NotDetermined;
    }
    auto latitude = setting.find("latitude"), longitude = setting.find("longitude");
    if (!location_ && !locationError_ && latitude != setting.end() && longitude != setting.end() &&
        latitude->is_number() && longitude->is_number()) {
        Coordinate c{latitude->get<double>(), longitude->get<double>()};
        if (validCoordinate(c)) location_ = Location{c, 65, 0};
    }
    // A place needs a usable fix. Given one, a place is listed even when all its address parts are
    // missing, so geocoding then succeeds with an empty address.
    if (!placemarks_ && !geocodeError_ && location_) {
        Placemark place;
        place.location = *location_;
        place.country = textAt(setting, "country");
        place.state = textAt(setting, "state");
        place.city = textAt(setting, "city");
        place.thoroughfare = textAt(setting, "thoroughfare");
        placemarks_ = std::vector<Placemark>{place};
    }
}

LocationAuthorizationStatus LocationSimulator::authorizationStatus() const {
    loadSettings();
    return status_.value_or(LocationAuthorizationStatus::Authorized);
}

void LocationSimulator::setLocation(Coordinate coordinate, double horizontalAccuracy) {
    // Loading first makes the setting's place depend on the setting's own coordinate; loaded
    // later, it would be built around this one.
    loadSettings();
    location_ = Location{coordinate, horizontalAccuracy, 0};
    locationError_.reset();
}

void LocationSimulator::setLocationError(long code) {
    loadSettings();
    locationError_ = code;
    location_.reset();
}

const Location* LocationSimulator::location() const {
    loadSettings();
    // Points into the stored fix, so it goes stale once setLocationError() or resetForTesting()
    // clears it.
    return location_ ? &*location_ : nullptr;
}

LocationError LocationSimulator::locationError() const {
    loadSettings();
    long code = locationError_.value_or(LocationError::kLocationUnknown);
    return {code, code == LocationError::kDenied ? "location use denied" : "location unknown"};
}

void LocationSimulator::setPlacemarks(std::vector<Placemark> placemarks) {
    loadSettings();
    placemarks_ = std::move(placemarks);
    geocodeError_.reset();
}

void LocationSimulator::setGeocodeError(long code) {
    loadSettings();
    geocodeError_ = code;
    placemarks_.reset();
}

std::vector<Placemark> LocationSimulator::placemarksFor(const Location& location,
                                                        std::optional<LocationError>& error) const {
    loadSettings();
    error.reset();
    // setLocation() does not check its coordinate, so it is checked here: latitude 91 with no
    // geocode error set gives code 8. An empty list of places gives the same.
    if (geocodeError_ || !placemarks_ || placemarks_->empty() || !validCoordinate(location.coordinate)) {
        error = LocationError{geocodeError_.value_or(LocationError::kGeocodeFoundNoResult), "no place found"};
        return {};
    }
    std::vector<Placemark> found = *placemarks_;
    // The same places are found wherever is asked about; just these copies are moved there.
    for (Placemark& place : found) place.location = location;
    return found;
}

void LocationSimulator::resetForTesting() {
    loaded_ = false;
    status_.reset();
    location_.reset();
    locationError_.reset();
    placemarks_.reset();
    geocodeError_.reset();
}

}  // namespace qvs
