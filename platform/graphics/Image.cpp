/*
 * Builds immutable pictures around a shared bitmap and answers questions about them in upright,
 * as-displayed coordinates. Files and bytes pass through the codec, while make() wraps a bitmap
 * that already exists. The orientation is only recorded until pixels are needed; uprightToBitmap()
 * is then the one mapping behind both single-pixel reads and the full turned copy. Variants that
 * change only caps or orientation copy the small object and share its pixels, whereas turning,
 * drawing and cropping fill new ones.
 */
#include "platform/graphics/Image.h"

#include <cmath>

#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"

namespace qvs {

ImagePtr Image::make(std::shared_ptr<const Bitmap> bitmap, double scale, ImageOrientation orientation) {
    // The other methods dereference bitmap_ unchecked, so a null bitmap must be turned away here.
    if (!bitmap) return nullptr;
    std::shared_ptr<Image> img(new Image());
    img->bitmap_ = std::move(bitmap);
    // A zero, negative or NaN scale becomes 1, since size() divides by it.
    img->scale_ = scale > 0 ? scale : 1;
    img->orientation_ = orientation;
    return img;
}

ImagePtr Image::fromFile(const std::filesystem::path& path, double scale) {
    auto bytes = readWholeFile(path);
    if (!bytes) return nullptr;
    return fromData(*bytes, scale);
}

ImagePtr Image::fromData(std::string_view bytes, double scale) {
    return ImageCodec::decode(bytes, scale).image;
}

bool Image::swapsSides(ImageOrientation o) {
    switch (o) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

Size Image::size() const {
    double w = bitmap_->width() / scale_, h = bitmap_->height() / scale_;
    // A 4 x 3 bitmap at scale 2 measures 2 x 1.5 points, or 1.5 x 2 when turned Right.
    return swapsSides(orientation_) ? Size{h, w} : Size{w, h};
}

AffineTransform Image::uprightToBitmap() const {
    // These are the stored sides, before any swap. With Right and a 4 x 3 bitmap, the upright
    // centre (0.5, 0.5) maps to (0.5, 2.5), the stored bottom-left pixel.
    double w = bitmap_->width(), h = bitmap_->height();
    switch (orientation_) {
    case ImageOrientation::Up: return {};
    case ImageOrientation::UpMirrored: return {-1, 0, 0, 1, w, 0};
    case ImageOrientation::Down: return {-1, 0, 0, -1, w, h};
    case ImageOrientation::DownMirrored: return {1, 0, 0, -1, 0, h};
    case ImageOrientation::LeftMirrored: return {0, 1, 1, 0, 0, 0};
    case ImageOrientation::Right: return {0, -1, 1, 0, 0, h};
    case ImageOrientation::RightMirrored: return {0, -1, -1, 0, w, h};
    case ImageOrientation::Left: return {0, 1, -1, 0, w, 0};
    }
    return {};
}

Rgba8 Image::uprightPixel(int x, int y) const {
    // Centres are mapped because a mirrored corner would land one past the edge: at width 4, x = 0
    // gives 4, but 0.5 gives 3.5, column 3.
    Point p = uprightToBitmap().apply(Point{x + 0.5, y + 0.5});
    // Rounding down keeps -0.5 at -1; a plain cast would fold it into column 0.
    return bitmap_->pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

std::shared_ptr<const Bitmap> Image::uprightBitmap() const {
    if (orientation_ == ImageOrientation::Up) return bitmap_;
    bool swap = swapsSides(orientation_);
    int w = swap ? bitmap_->height() : bitmap_->width();
    int h = swap ? bitmap_->width() : bitmap_->height();
    auto out = Bitmap::create(w, h, bitmap_->format());
    if (!out) return nullptr;
    // Integer form of uprightToBitmap() for pixel centres.
    AffineTransform t = uprightToBitmap();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = out->row(y);
        for (int x = 0; x < w; ++x) {
            Point p = t.apply(Point{x + 0.5, y + 0.5});
            d[x] = bitmap_->row(static_cast<int>(p.y))[static_cast<int>(p.x)];
        }
    }
    out->markDirty();
    return out;
}

ImagePtr Image::withCapInsets(const EdgeInsets& insets, ImageResizingMode mode) const {
    std::shared_ptr<Image> img(new Image(*this));
    img->capInsets_ = insets;
    img->resizingMode_ = mode;
    return img;
}

ImagePtr Image::withOrientation(ImageOrientation orientation) const {
    std::shared_ptr<Image> img(new Image(*this));
    img->orientation_ = orientation;
    return img;
}

ImagePtr Image::drawnUpright(Size size, double scale) const {
    if (size.isEmpty()) return nullptr;
    Canvas canvas(size, scale, bitmap_->format());
    if (!canvas.isValid()) return nullptr;
    Image plain(*this);
    // Caps are cleared on a copy so the whole picture scales evenly.
    plain.capInsets_ = {};
    canvas.drawImage(plain, Rect{0, 0, size.width, size.height});
    return canvas.makeImage();
}

ImagePtr Image::cropped(const Rect& pixelRect) const {
    // Clipping to the bitmap comes before the casts, so the row copies stay inside it.
    Rect r = pixelRect.integral().intersection(Rect{0, 0, double(bitmap_->width()), double(bitmap_->height())});
    if (r.isEmpty()) return nullptr;
    int x0 = static_cast<int>(r.x()), y0 = static_cast<int>(r.y());
    int w = static_cast<int>(r.width()), h = static_cast<int>(r.height());
    auto out = Bitmap::create(w, h, bitmap_->format());
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = bitmap_->row(y0 + y) + x0;
        std::uint32_t* d = out->row(y);
        for (int x = 0; x < w; ++x) d[x] = s[x];
    }
    out->markDirty();
    // Going through make() resets cap insets and resizing mode to their defaults.
    return make(std::move(out), scale_, orientation_);
}

}  // namespace qvs
