#pragma once
// The box, in pixels, that a downloaded picture is shown to cover: it is decoded no larger than
// that takes (as an aspect-fill view shows it, so any scaling mode is covered), and never past
// what the screen shows of it zoomed in (ImageCodec::kShownPictureBounds). A thumbnail of 75
// points is 150 pixels, not 1280. The whole box (0 x 0) is that bound itself: the photo viewer,
// a view whose size is not known, a web page's picture.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/ImageCodec.h"

namespace qvs {

struct ImageBox {
    int width = 0, height = 0;

    // `size` points at `scale` pixels a point, rounded up; the whole box for an empty or
    // unreadable size.
    static ImageBox forPoints(Size size, double scale);

    bool isWhole() const { return width <= 0 || height <= 0; }
    // Whether a picture decoded for this box serves a view of `other` as well.
    bool covers(const ImageBox& other) const;
    // The least box that covers both.
    ImageBox joined(const ImageBox& other) const;
    // What a picture for this box is decoded within.
    ImageCodec::PictureBounds bounds() const;

    friend bool operator==(const ImageBox&, const ImageBox&) = default;
};

}  // namespace qvs
