#pragma once
// One fix and its place: getGPS starts the location manager, the first fix stops it and is
// reverse-geocoded, and the place is posted as "LocationNotification". Only the coarse place
// (country, province, city) is kept in the user defaults under "gpsLocation": nothing reads
// the stored copy, so the precise coordinates and street stay out of it and travel only in
// the notification. Nothing in the app calls this. Main thread only.

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/location/LocationManager.h"

namespace qvs {
class ReverseGeocoder;
}

class QVSGoogleLocationUtil : public qvs::LocationManagerDelegate {
public:
    static constexpr char kNotification[] = "LocationNotification";
    static constexpr char kStoredKey[] = "gpsLocation";

    static QVSGoogleLocationUtil& defaultManager();
    ~QVSGoogleLocationUtil() override;

    void getGPS();
    void locationManagerDidUpdateToLocation(qvs::LocationManager& manager, const qvs::Location& newLocation,
                                            const qvs::Location* oldLocation) override;

    qvs::LocationManager* CLManager() const { return manager_.get(); }

private:
    QVSGoogleLocationUtil();
    void geocoded(const nlohmann::json& place);

    std::unique_ptr<qvs::LocationManager> manager_;
    std::unique_ptr<qvs::ReverseGeocoder> geocoder_;
};
