/*
 * Turns a view's size into the pixel box a picture is decoded for, compares and merges such boxes,
 * and yields decode bounds.
 */
#include "platform/net/ImageBox.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/InputLimits.h"

namespace qvs {

ImageBox ImageBox::forPoints(Size size, double scale) {
    // Past the longer side's bound the box asks for nothing the bounds would not cut anyway.
    constexpr double kMost = limits::kMaxPictureSide;
    const double width = size.width * scale, height = size.height * scale;
    // Negated so that a NaN side, which fails every comparison, also gives the whole box.
    if (!(width >= 1) || !(height >= 1)) return {};
    // Capped before the cast: a double beyond int's range converts with undefined behaviour.
    return {int(std::ceil(std::min(width, kMost))), int(std::ceil(std::min(height, kMost)))};
}

bool ImageBox::covers(const ImageBox& other) const {
    if (isWhole()) return true;
    // Its zero sides would otherwise pass below as the smallest box.
    if (other.isWhole()) return false;
    return width >= other.width && height >= other.height;
}

ImageBox ImageBox::joined(const ImageBox& other) const {
    if (isWhole() || other.isWhole()) return {};
    // 100 x 50 joined with 60 x 80 gives 100 x 80.
    return {std::max(width, other.width), std::max(height, other.height)};
}

ImageCodec::PictureBounds ImageBox::bounds() const {
    ImageCodec::PictureBounds bounds = ImageCodec::kShownPictureBounds;
    if (!isWhole()) {
        bounds.coverWidth = width;
        bounds.coverHeight = height;
    }
    return bounds;
}

}  // namespace qvs
