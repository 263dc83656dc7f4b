#pragma once
// One photo taken with the camera or chosen in an album, as the picker hands it on.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace qvs {
class Asset;  // an entry of the photo library
}

class QVSPickerImageBean {
public:
    std::shared_ptr<const qvs::Asset> asset;  // when picked from an album
    qvs::ImagePtr thumbnail;
    std::optional<std::string> url;  // for an album photo, its asset's URL
    qvs::ImagePtr fullResolutionImage;
    qvs::ImagePtr fullScreenImage;
    std::optional<std::string> createDate;
    // The photo's number in the selection; the album picker keeps -1 while it is not chosen.
    std::atomic<long> selectedIndex{0};
};
