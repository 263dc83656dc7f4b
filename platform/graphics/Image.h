#pragma once
// An immutable picture as the phone's image class holds it: a bitmap, a scale (pixels per
// point: 1, 2 or 3) and one of the eight orientations that say how the stored pixels are
// turned for display. `size()` is in points with the orientation applied. Images are shared
// as ImagePtr; operations return new images and never change one in place.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace qvs {

// The phone's order and numbers.
enum class ImageOrientation { Up = 0, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// How an image with cap insets fills the middle when drawn larger than itself.
enum class ImageResizingMode { Tile = 0, Stretch = 1 };

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    static ImagePtr make(std::shared_ptr<const Bitmap> bitmap, double scale = 1,
                         ImageOrientation orientation = ImageOrientation::Up);

    // A picture of the package by name, with or without extension ("icon", "icon.png"),
    // preferring the "@2x" file; found anywhere below the resource folder. Loaded pictures are
    // kept for the life of the process, except those over half a screen of pixels, which are
    // kept only while in use. Nothing when there is no such picture or it cannot be decoded.
    static ImagePtr named(std::string_view name);
    // Forgets the pictures kept by named() (tests that change the resource folder).
    static void clearNamedCache();

    // A picture file or its bytes (JPEG or PNG), EXIF orientation read; nothing when it cannot
    // be decoded. See ImageCodec for the reason of a failure.
    static ImagePtr fromFile(const std::filesystem::path& path, double scale = 1);
    static ImagePtr fromData(std::string_view bytes, double scale = 1);

    const Bitmap& bitmap() const { return *bitmap_; }
    const std::shared_ptr<const Bitmap>& bitmapPtr() const { return bitmap_; }
    int pixelWidth() const { return bitmap_->width(); }
    int pixelHeight() const { return bitmap_->height(); }
    double scale() const { return scale_; }
    ImageOrientation orientation() const { return orientation_; }
    bool hasAlpha() const { return bitmap_->hasAlpha(); }
    // Points, orientation applied (left and right orientations swap width and height).
    Size size() const;
    static bool swapsSides(ImageOrientation o);

    // Maps the upright picture, in pixels, to the stored bitmap's pixels.
    AffineTransform uprightToBitmap() const;
    // The pixel of the picture as displayed (orientation applied), in pixels.
    Rgba8 uprightPixel(int x, int y) const;
    // The stored pixels turned upright, one for one (the own bitmap when already up).
    std::shared_ptr<const Bitmap> uprightBitmap() const;

    // Stretchable images: the caps in points stay, the middle is tiled or stretched.
    const EdgeInsets& capInsets() const { return capInsets_; }
    ImageResizingMode resizingMode() const { return resizingMode_; }
    ImagePtr withCapInsets(const EdgeInsets& insets, ImageResizingMode mode) const;
    ImagePtr withOrientation(ImageOrientation orientation) const;

    // The picture drawn upright into a new bitmap of `size` points at `scale` (aspect not
    // kept), the layout of the own bitmap kept. Nothing for an empty size.
    ImagePtr drawnUpright(Size size, double scale) const;
    // The stored pixels inside `pixelRect` (orientation not applied, the scale and
    // orientation kept); nothing when the rectangle misses the bitmap.
    ImagePtr cropped(const Rect& pixelRect) const;

private:
    Image() = default;

    std::shared_ptr<const Bitmap> bitmap_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    EdgeInsets capInsets_;
    ImageResizingMode resizingMode_ = ImageResizingMode::Tile;
};

}  // namespace qvs
