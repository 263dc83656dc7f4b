#pragma once
// Stand-in for the phone's geocoder, reverse direction only: the places the LocationSimulator
// gives for a location, or its error, handed to the completion on a later turn of the main run
// loop. One request at a time: a new one while another runs fails at once; cancel() ends the
// running one with a cancelled error. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/location/Location.h"

namespace qvs {

class ReverseGeocoder {
public:
    // The places found (empty on error) and the error, or null.
    using Completion = std::function<void(const std::vector<Placemark>& placemarks, const LocationError* error)>;

    ReverseGeocoder() = default;
    ~ReverseGeocoder();
    ReverseGeocoder(const ReverseGeocoder&) = delete;
    ReverseGeocoder& operator=(const ReverseGeocoder&) = delete;

    void reverseGeocodeLocation(const Location& location, Completion completion);
    void cancelGeocode();
    bool isGeocoding() const { return pending_ != 0; }

private:
    std::uint64_t pending_ = 0;
    Completion completion_;
};

}  // namespace qvs
