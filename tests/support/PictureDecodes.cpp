/*
 * Lists the ways of decoding as named functions, so that one loop in a test can run the same bytes
 * through each.
 */
#include "tests/support/PictureDecodes.h"

namespace qvs::test {

std::span<const PictureDecode> pictureDecodes() {
    // Static, because the returned span only points at these entries.
    static const PictureDecode decodes[] = {
        {"whole", [](const std::string& bytes) { return ImageCodec::decode(bytes); }},
        {"within the shown bounds",
         [](const std::string& bytes) { return ImageCodec::decodeWithin(bytes, ImageCodec::kShownPictureBounds); }},
        {"covering a thumbnail",
         [](const std::string& bytes) { return ImageCodec::decodeCoveringBox(bytes, 150, 150); }},
    };
    return decodes;
}

}  // namespace qvs::test
