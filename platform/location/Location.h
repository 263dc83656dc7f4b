#pragma once
// Values of the location stand-ins: a fix on the earth, a place found for it, and the error
// either reports. The codes are the phone's location error codes.

#include <map>
#include <optional>
#include <string>

namespace qvs {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 0;  // metres
    double timestamp = 0;           // the run loop's time of the fix
};

struct LocationError {
    static constexpr long kLocationUnknown = 0;
    static constexpr long kDenied = 1;
    static constexpr long kGeocodeFoundNoResult = 8;
    static constexpr long kGeocodeCanceled = 10;

    long code = kLocationUnknown;
    std::string description;
};

// A place from reverse geocoding; a part the geocoder does not know is missing.
struct Placemark {
    Location location;
    std::optional<std::string> country;
    std::optional<std::string> state;         // province, "State" in the address dictionary
    std::optional<std::string> city;          // "City"
    std::optional<std::string> thoroughfare;  // street, "Thoroughfare"

    // The parts that are present under the address dictionary's keys ("Country", "State",
    // "City", "Thoroughfare").
    std::map<std::string, std::string> addressDictionary() const;
};

}  // namespace qvs
