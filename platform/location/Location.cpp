/*
 * Maps a place's known address parts to text keys; an unknown part gets no entry, not an empty
 * one.
 */
#include "platform/location/Location.h"

namespace qvs {

std::map<std::string, std::string> Placemark::addressDictionary() const {
    std::map<std::string, std::string> parts;
    if (country) parts["Country"] = *country;
    if (state) parts["State"] = *state;
    if (city) parts["City"] = *city;
    if (thoroughfare) parts["Thoroughfare"] = *thoroughfare;
    return parts;
}

}  // namespace qvs
