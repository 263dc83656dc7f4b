#pragma once
// The decodes a picture from outside may meet, to put a hostile one through each: whole, within
// what the screen shows, and covering an album thumbnail.

#include <functional>
#include <span>
#include <string>

#include "platform/graphics/ImageCodec.h"

namespace qvs::test {

struct PictureDecode {
    const char* name;
    std::function<ImageCodec::Decoded(const std::string&)> decode;
};

std::span<const PictureDecode> pictureDecodes();

}  // namespace qvs::test
