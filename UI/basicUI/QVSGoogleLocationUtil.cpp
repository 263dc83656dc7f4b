/*
 * Chains callbacks in one shared object: a location fix leads to a geocoding request, whose answer
 * becomes a notification. A usable place is stored in reduced form and posted in full, while a
 * geocoding error posts the stored place instead. The manager and geocoder are members so that
 * they outlive the calls that start them.
 */
#include "UI/basicUI/QVSGoogleLocationUtil.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/ReverseGeocoder.h"

namespace {
// Coordinates are posted as text with six decimals: 31.5 becomes "31.500000".
std::string locationNumberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}
}  // namespace

QVSGoogleLocationUtil::QVSGoogleLocationUtil() = default;

QVSGoogleLocationUtil::~QVSGoogleLocationUtil() = default;

QVSGoogleLocationUtil& QVSGoogleLocationUtil::defaultManager() {
    static QVSGoogleLocationUtil util;
    return util;
}

void QVSGoogleLocationUtil::getGPS() {
    // Calling again replaces the previous manager, and with it any update still running there.
    manager_ = std::make_unique<qvs::LocationManager>();
    manager_->setDelegate(this);
    manager_->startUpdatingLocation();
}

void QVSGoogleLocationUtil::locationManagerDidUpdateToLocation(qvs::LocationManager& manager,
                                                               const qvs::Location& newLocation,
                                                               const qvs::Location*) {
    manager.stopUpdatingLocation();
    // A new geocoder per fix: the stand-in, like the phone's, takes one request at a time.
    geocoder_ = std::make_unique<qvs::ReverseGeocoder>();
    geocoder_->reverseGeocodeLocation(newLocation, [this](const std::vector<qvs::Placemark>& places,
                                                          const qvs::LocationError* error) {
        qvs::NotificationCenter& center = qvs::NotificationCenter::defaultCenter();
        if (error) {
            std::optional<nlohmann::json> stored = qvs::UserDefaults::standard().objectForKey(kStoredKey);
            // Listeners must cope with less here: the stored place has no coordinates or street,
            // and the payload is a JSON null when nothing was stored.
            center.post(kNotification, nlohmann::json(), stored ? *stored : nlohmann::json());
            return;
        }
        if (places.empty()) return;
        const qvs::Placemark& place = places.front();
        // These three are dereferenced below, so a place lacking one of them is dropped without a
        // notification; a missing street just becomes empty text.
        if (!place.country || !place.state || !place.city) return;
        nlohmann::json full = nlohmann::json::object();
        full["latitude"] = locationNumberText(place.location.coordinate.latitude);
        full["longitude"] = locationNumberText(place.location.coordinate.longitude);
        full["country"] = *place.country;
        full["province"] = *place.state;
        full["city"] = *place.city;
        full["street"] = place.thoroughfare.value_or("");
        geocoded(full);
    });
}

// The place must contain country, province and city, since operator[] on a const JSON object must
// not be given an absent key.
void QVSGoogleLocationUtil::geocoded(const nlohmann::json& place) {
    nlohmann::json kept = {{"country", place["country"]}, {"province", place["province"]}, {"city", place["city"]}};
    qvs::UserDefaults::standard().setObject(kStoredKey, kept);
    qvs::NotificationCenter::defaultCenter().post(kNotification, nlohmann::json(), place);
}
