#pragma once
// The app's image work. What the running app relies on: every photo shot or picked is scaled
// down to the upload width with imageWithServerSize(); a photo to upload, or a picture to
// share, is written as a JPEG to the one upload file ("uploadPic.jpg" in the sandbox's tmp
// folder) by filePathWithServerSize(); the crop screen cuts with crop() and redraws upright
// with fixOrientation(); the photo viewer uses one-pixel colour images. The rest (resizing,
// rounding, rotation, grey, blur effects, merging) completes the set.
//
// Members take the image first (the phone's receiver); where the phone answered nil these
// answer nullptr or an empty optional. Any thread may call; writers of the upload file run
// one at a time, and each caller hands the path on before the next write replaces the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace qvs {
class Canvas;
class ImageView;
}

namespace ImageExtension {

using Bytes = std::vector<std::uint8_t>;
using qvs::ImagePtr;

// Upload sizing: only the width counts.
inline constexpr qvs::Size kServerSize{800, 1080};
inline constexpr char kUploadFileName[] = "uploadPic";
inline constexpr char kUploadFileExtension[] = "jpg";
inline constexpr double kUploadQuality = 1.0;

// The upload file's full path.
std::string uploadFilePath();

// The image itself when it is not wider than size.width; otherwise a new image exactly that
// wide, the height in proportion, drawn upright at scale 1. Never enlarges.
ImagePtr imageWithServerSize(const ImagePtr& image, qvs::Size size);
// imageWithServerSize() of a picture file's bytes (JPEG or PNG), without decoding more than
// it needs: a JPEG twice as wide as the size or more is decoded at a half, a quarter or an
// eighth of its size, a PNG averaged in blocks as its rows are read, and only the rest scaled.
// Nothing when the bytes cannot be decoded.
ImagePtr imageWithServerSizeFromData(std::string_view bytes, qvs::Size size);
// JPEG of quality 1.0 of imageWithServerSize().
std::optional<Bytes> dataWithServerSize(const ImagePtr& image, qvs::Size size);
// Writes dataWithServerSize(kServerSize) to the upload file and answers its path; `size` is
// not used. Nothing when the picture cannot be encoded or the file cannot be written, so that
// no stale or missing file is sent.
std::optional<std::string> filePathWithServerSize(const ImagePtr& image, qvs::Size size);
// The share form: the image itself, not scaled, as JPEG of `zipPercent` (0 to 1) to the same
// file.
std::optional<std::string> filePathWithServerSize(const ImagePtr& image, qvs::Size size, double zipPercent);
// The share form written to a file of the caller's instead (whole or not at all); its path, or
// nothing when the picture cannot be encoded or the file cannot be written.
std::optional<std::string> writeJPEGFile(const ImagePtr& image, double zipPercent, const std::string& path);

// Shape and orientation.
ImagePtr fixOrientation(const ImagePtr& image);
// The stored pixels inside the rectangle (pixels of the bitmap, orientation not applied); the
// piece keeps the scale and orientation of the image.
ImagePtr crop(const ImagePtr& image, qvs::Rect rect);
ImagePtr imageInRect(const ImagePtr& image, qvs::Rect rect);
ImagePtr scaleToSize(const ImagePtr& image, qvs::Size size);
// scaleToSize() of `other`; the receiver is not used.
ImagePtr reSizeImage(const ImagePtr& image, const ImagePtr& other, qvs::Size size);
ImagePtr resize(const ImagePtr& image, qvs::Size size);
// Turned counter-clockwise (as seen) by degrees modulo 360; only quarter turns give a picture.
ImagePtr rotate(const ImagePtr& image, double degrees);
ImagePtr rotateCW90(const ImagePtr& image);
ImagePtr rotateCW180(const ImagePtr& image);
ImagePtr rotateCW270(const ImagePtr& image);
ImagePtr stretched(const ImagePtr& image);
ImagePtr stretched(const ImagePtr& image, qvs::EdgeInsets capInsets);
ImagePtr transprent(const ImagePtr& image);
ImagePtr rounded(const ImagePtr& image);
ImagePtr rounded(const ImagePtr& image, qvs::Rect rect);
// Adds the ellipse inscribed in the rectangle, moved by the rectangle's origin, to the
// canvas's path; the receiver is not used.
void addCircleRectToPath(const ImagePtr& image, qvs::Rect rect, qvs::Canvas& context);
ImagePtr grayscale(const ImagePtr& image);
qvs::Color patternColor(const ImagePtr& image);
// PNG for "png", JPEG of quality 0.0 for "jpg" (case ignored), nothing otherwise.
std::optional<Bytes> dataWithExt(const ImagePtr& image, std::string_view ext);
ImagePtr merge(const ImagePtr& image, const ImagePtr& other);
ImagePtr merge(const std::vector<ImagePtr>& images);

// Colour and effects.
ImagePtr createImageWithColor(const qvs::Color& color);
// The image view part of rounding corners: the picture clipped to a rounded rectangle of the
// radius on a canvas of the view's bounds, scale 1.
ImagePtr roundedCornerImage(const ImagePtr& image, qvs::Size bounds, double radius);
// Sets roundedCornerImage() of the view's image as its image, and on its layer rasterisation,
// the border colour and width and the corner radius.
void makeRoundedCornersForImageView(qvs::ImageView& imageView, double cornerRadius, const qvs::Color& borderColor,
                                    double borderWidth);
ImagePtr applyLightEffect(const ImagePtr& image);
ImagePtr applyExtraLightEffect(const ImagePtr& image);
ImagePtr applyDarkEffect(const ImagePtr& image);
ImagePtr applyTintEffectWithColor(const ImagePtr& image, const qvs::Color& tintColor);
ImagePtr applyBlurWithRadius(const ImagePtr& image, double blurRadius, std::optional<qvs::Color> tintColor,
                             double saturationDeltaFactor, const ImagePtr& maskImage);
// Gaussian blur of `radius` pixels, cut to the image's own extent (edges fade out).
ImagePtr applyBlurRadius(double radius, const ImagePtr& image);
// One box blur of `other`; the receiver is not used.
ImagePtr blurryImage(const ImagePtr& image, const ImagePtr& other, double blurLevel);
ImagePtr uie_boxblurImageWithBlur(const ImagePtr& image, double blur);
// The frame of the local video (path or "file://" URL) shown at `time` seconds, turned as its
// track asks, at most the main screen's size in pixels, as an image of `scale` in orientation
// up; nothing when no frame can be read.
ImagePtr imageFromVideo(std::string_view url, double time, double scale);

}  // namespace ImageExtension
