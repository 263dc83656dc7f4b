/*
 * Scales, crops, turns, rounds, blurs and merges pictures and encodes them as JPEG or PNG, mostly
 * by drawing the source into a fresh canvas and returning that canvas's image. A failed step
 * generally comes back as nullptr or an empty optional. Several functions answer the image they
 * were given when there is nothing to do, so a result may be the same object as the argument. The
 * upload functions encode to JPEG and hand the bytes to writeUploadFile(), which guards one shared
 * file with a mutex. The ready-made effects end in applyBlurWithRadius(), which works at the
 * device's screen scale.
 */
#include "basicframework/ImageExtension.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageFilters.h"
#include "platform/media/VideoFrameGenerator.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Layer.h"

using qvs::Canvas;
using qvs::Color;
using qvs::Image;
using qvs::PixelFormat;
using qvs::Rect;
using qvs::Size;

namespace ImageExtension {

namespace {

// The smallest difference the blur effect treats as a change (single-precision epsilon).
constexpr double kEffectEpsilon = 1.2e-7;

std::optional<Bytes> toBytes(const std::optional<std::string>& data) {
    if (!data) return std::nullopt;
    return Bytes(data->begin(), data->end());
}

// Made on first use; the language lets only one thread run this initialisation.
std::mutex& uploadFileMutex() {
    static std::mutex m;
    return m;
}

// Uploads share one path, so the mutex keeps two writers apart, but only during the write: a later
// call replaces the file whose path an earlier caller still holds. Empty JPEG data counts as a
// failure and leaves the file untouched.
std::optional<std::string> writeUploadFile(const std::optional<std::string>& jpeg) {
    if (!jpeg || jpeg->empty()) return std::nullopt;
    std::lock_guard<std::mutex> guard(uploadFileMutex());
    std::string path = uploadFilePath();
    if (!qvs::writeFileAtomically(path, *jpeg)) return std::nullopt;
    return path;
}

Rect whole(Size size) { return Rect{0, 0, size.width, size.height}; }

// The image drawn into a canvas of the given size and scale, transparent-capable.
ImagePtr redraw(const ImagePtr& image, Size size, double scale, const std::function<void(Canvas&)>& clip) {
    if (!image || size.isEmpty()) return nullptr;
    Canvas canvas(size, scale, PixelFormat::RGBA);
    if (!canvas.isValid()) return nullptr;
    // The clip has to be set before drawing, as it limits only what is drawn after it.
    if (clip) clip(canvas);
    // The whole image is fitted to the size, so its proportions change when the two differ.
    canvas.drawImage(*image, whole(size));
    return canvas.makeImage();
}

// `own` is the image's size as the full picture at scale 1 has it.
ImagePtr scaledToServerWidth(const ImagePtr& image, Size own, Size size) {
    // Never enlarges, and the width alone decides: a 2000 x 1000 image for width 800 becomes 800 x
    // 400, whatever size.height says. An image that is narrow enough comes back as it is, with its
    // own scale.
    if (own.width <= size.width) return image;
    // The negated comparison refuses NaN as well as zero and negative widths.
    if (!(size.width > 0)) return nullptr;
    Size target{size.width, size.width * own.height / own.width};
    return image->drawnUpright(target, 1);
}

double screenScale() {
    return qvs::Device::current().screenScale();
}

}  // namespace

std::string uploadFilePath() {
    std::filesystem::path dir = QVSSandbox::tmpPath();
    return (dir / (std::string(kUploadFileName) + "." + kUploadFileExtension)).string();
}

ImagePtr imageWithServerSize(const ImagePtr& image, Size size) {
    if (!image) return nullptr;
    return scaledToServerWidth(image, image->size(), size);
}

ImagePtr imageWithServerSizeFromData(std::string_view bytes, Size size) {
    // Without a usable width there is no reduced size to ask the decoder for. This also keeps NaN
    // away from the conversion to int below, which would be undefined for it.
    if (!(size.width > 0)) return imageWithServerSize(Image::fromData(bytes), size);
    // Rounded up so that the decoder is not asked for less than the wanted width: 749.5 asks for
    // 750.
    const int width = int(std::min(std::ceil(size.width), double(qvs::Bitmap::kMaxSide)));
    auto decoded = qvs::ImageCodec::sniff(bytes) == qvs::ImageCodec::Format::JPEG
                       ? qvs::ImageCodec::decodeJPEGReduced(bytes, width)
                       : qvs::ImageCodec::decodeCoveringBox(bytes, width, 1);
    if (!decoded) return nullptr;
    // Proportions from the whole picture, so that the result matches the full decode's.
    Size full{double(decoded.storedWidth), double(decoded.storedHeight)};
    // The stored sides are those before turning: a picture stored as 4000 x 3000 but shown on its
    // side is 3000 x 4000 upright, so a width of 1000 gives a height of about 1333, not 750.
    if (Image::swapsSides(decoded.image->orientation())) std::swap(full.width, full.height);
    return scaledToServerWidth(decoded.image, full, size);
}

std::optional<Bytes> dataWithServerSize(const ImagePtr& image, Size size) {
    ImagePtr scaled = imageWithServerSize(image, size);
    if (!scaled) return std::nullopt;
    return toBytes(qvs::ImageCodec::encodeJPEG(*scaled, kUploadQuality));
}

std::optional<std::string> filePathWithServerSize(const ImagePtr& image, Size) {
    ImagePtr scaled = imageWithServerSize(image, kServerSize);
    if (!scaled) return std::nullopt;
    return writeUploadFile(qvs::ImageCodec::encodeJPEG(*scaled, kUploadQuality));
}

std::optional<std::string> filePathWithServerSize(const ImagePtr& image, Size, double zipPercent) {
    if (!image) return std::nullopt;
    return writeUploadFile(qvs::ImageCodec::encodeJPEG(*image, zipPercent));
}

std::optional<std::string> writeJPEGFile(const ImagePtr& image, double zipPercent, const std::string& path) {
    if (!image) return std::nullopt;
    std::optional<std::string> jpeg = qvs::ImageCodec::encodeJPEG(*image, zipPercent);
    if (!jpeg || jpeg->empty()) return std::nullopt;
    std::filesystem::path file(path);
    std::error_code ignored;
    // An error here is ignored because a directory that is really missing makes the write below
    // fail; a path without a directory part may also report one although nothing needs making.
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!qvs::writeFileAtomically(file, *jpeg)) return std::nullopt;
    return path;
}

ImagePtr fixOrientation(const ImagePtr& image) {
    if (!image) return nullptr;
    if (image->orientation() == qvs::ImageOrientation::Up) return image;
    // A bitmap of the size in points, the layout of the own bitmap, drawn upright.
    return image->drawnUpright(image->size(), 1);
}

ImagePtr crop(const ImagePtr& image, Rect rect) {
    if (!image) return nullptr;
    return image->cropped(rect);
}

ImagePtr imageInRect(const ImagePtr& image, Rect rect) {
    return crop(image, rect);
}

ImagePtr scaleToSize(const ImagePtr& image, Size size) {
    if (!image) return nullptr;
    return image->drawnUpright(size, 1);
}

ImagePtr reSizeImage(const ImagePtr&, const ImagePtr& other, Size size) {
    return scaleToSize(other, size);
}

ImagePtr resize(const ImagePtr& image, Size size) {
    if (!image) return nullptr;
    Size own = image->size();
    Size target = own;
    // The longer side follows size and the other keeps the proportions: 400 x 200 into 100 x 100
    // gives 100 x 50, and 200 x 400 gives 50 x 100. When size is smaller on neither side, the
    // image is redrawn at its own size.
    if (size.width < own.width || size.height < own.height) {
        if (own.width > own.height) target = Size{size.width, own.height * size.width / own.width};
        else target = Size{own.width * size.height / own.height, size.height};
    }
    return image->drawnUpright(target, 1);
}

ImagePtr rotate(const ImagePtr& image, double degrees) {
    if (!image || !std::isfinite(degrees)) return nullptr;
    // Brings the angle into one turn: 450 becomes 90, and -90, which fmod() leaves negative,
    // becomes 270.
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    Size own = image->size();
    Size canvasSize;
    if (d == 0 || d == 180) canvasSize = own;
    else if (d == 90 || d == 270) canvasSize = Size{own.height, own.width};
    else return nullptr;  // the canvas would have no size
    Canvas canvas(canvasSize, image->scale(), image->hasAlpha() ? PixelFormat::RGBA : image->bitmap().format());
    if (!canvas.isValid()) return nullptr;
    // Moving the origin to the middle first makes the image turn about its centre. For a 200 x 100
    // image turned by 90 the canvas is 100 x 200, the origin goes to (50, 100) and the image is
    // drawn from (-100, -50).
    canvas.translate(canvasSize.width / 2, canvasSize.height / 2);
    // With y growing downwards a negative angle turns counter-clockwise on screen.
    canvas.rotate(-d * M_PI / 180);
    canvas.drawImage(*image, Rect{-own.width / 2, -own.height / 2, own.width, own.height});
    return canvas.makeImage();
}

// rotate() turns counter-clockwise, so a clockwise quarter is 270 and three clockwise quarters are
// 90.
ImagePtr rotateCW90(const ImagePtr& image) { return rotate(image, 270); }
ImagePtr rotateCW180(const ImagePtr& image) { return rotate(image, 180); }
ImagePtr rotateCW270(const ImagePtr& image) { return rotate(image, 90); }

ImagePtr stretched(const ImagePtr& image) {
    if (!image) return nullptr;
    Size s = image->size();
    // For 20 x 21 points this gives left 10 and right 9, top 10 and bottom 10, leaving one point
    // each way. The max() below keeps an image under one point from getting negative insets.
    double left = std::floor(s.width / 2), top = std::floor(s.height / 2);
    // The one point after the caps is the part that stretches.
    qvs::EdgeInsets caps{top, left, std::max(0.0, s.height - top - 1), std::max(0.0, s.width - left - 1)};
    return image->withCapInsets(caps, qvs::ImageResizingMode::Stretch);
}

ImagePtr stretched(const ImagePtr& image, qvs::EdgeInsets capInsets) {
    if (!image) return nullptr;
    // The middle is repeated here, not stretched as in the overload without insets.
    return image->withCapInsets(capInsets, qvs::ImageResizingMode::Tile);
}

ImagePtr transprent(const ImagePtr& image) {
    if (!image) return nullptr;
    if (image->hasAlpha()) return image;
    auto withAlpha = image->bitmap().converted(PixelFormat::RGBA);
    if (!withAlpha) return nullptr;
    // The pixels stay in their stored layout, so the orientation must go along or the picture
    // would show turned.
    return Image::make(std::move(withAlpha), image->scale(), image->orientation());
}

ImagePtr rounded(const ImagePtr& image) {
    ImagePtr source = transprent(image);
    if (!source) return nullptr;
    Size s = source->size();
    // The shorter side, cut to whole points, is the circle's diameter: 101.5 x 80.2 gives 80.
    double side = std::min(std::floor(s.width), std::floor(s.height));
    return redraw(source, Size{side, side}, 1, [&](Canvas& c) {
        c.beginPath();
        c.addEllipse(Rect{0, 0, side, side});
        c.clipToPath();
    });
}

ImagePtr rounded(const ImagePtr& image, Rect rect) {
    ImagePtr source = transprent(image);
    if (!source) return nullptr;
    return redraw(source, rect.size, 1, [&](Canvas& c) {
        c.beginPath();
        addCircleRectToPath(image, rect, c);
        c.clipToPath();
    });
}

void addCircleRectToPath(const ImagePtr&, Rect rect, Canvas& context) {
    context.save();
    context.translate(rect.x(), rect.y());
    context.setAntialias(true);
    context.addEllipse(rect);
    context.restore();
}

ImagePtr grayscale(const ImagePtr& image) {
    if (!image) return nullptr;
    // These pixels are already turned, so no orientation is passed on below; passing the source's
    // would turn them twice.
    auto upright = image->uprightBitmap();
    if (!upright) return nullptr;
    auto grey = upright->converted(PixelFormat::Gray);
    if (!grey) return nullptr;
    return Image::make(std::move(grey), image->scale());
}

Color patternColor(const ImagePtr& image) {
    return Color::pattern(image);
}

std::optional<Bytes> dataWithExt(const ImagePtr& image, std::string_view ext) {
    if (!image) return std::nullopt;
    std::string lower(ext);
    // The lambda takes unsigned char because tolower() is undefined for negative values other than
    // EOF. Only "png" and "jpg", in any letter case, are known; "jpeg" gives nothing.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "png") return toBytes(qvs::ImageCodec::encodePNG(*image));
    if (lower == "jpg") return toBytes(qvs::ImageCodec::encodeJPEG(*image, 0.0));
    return std::nullopt;
}

ImagePtr merge(const ImagePtr& image, const ImagePtr& other) {
    if (!image) return other;
    if (!other) return image;
    Size a = image->size(), b = other->size();
    // The canvas takes the larger of each side, and both images are centred with other on top: 100
    // x 40 and 60 x 80 give 100 x 80, the first drawn at (0, 20) and the second at (20, 0).
    Size s{std::max(a.width, b.width), std::max(a.height, b.height)};
    Canvas canvas(s, image->scale(), PixelFormat::RGBA);
    if (!canvas.isValid()) return nullptr;
    canvas.drawImage(*image, Rect{(s.width - a.width) / 2, (s.height - a.height) / 2, a.width, a.height});
    canvas.drawImage(*other, Rect{(s.width - b.width) / 2, (s.height - b.height) / 2, b.width, b.height});
    return canvas.makeImage();
}

ImagePtr merge(const std::vector<ImagePtr>& images) {
    if (images.empty()) return nullptr;
    ImagePtr out = images.front();
    // Later images lie on top of earlier ones. A null entry is passed over, since merge() answers
    // its other argument for it.
    for (std::size_t i = 1; i < images.size(); ++i) out = merge(out, images[i]);
    return out;
}

ImagePtr createImageWithColor(const Color& color) {
    Canvas canvas(Size{1, 1}, 1, PixelFormat::RGBA);
    canvas.setFillColor(color);
    canvas.fillRect(Rect{0, 0, 1, 1});
    return canvas.makeImage();
}

ImagePtr roundedCornerImage(const ImagePtr& image, Size bounds, double radius) {
    return redraw(image, bounds, 1.0, [&](Canvas& c) {
        c.beginPath();
        c.addRoundedRect(whole(bounds), radius);
        c.clipToPath();
    });
}

// The view's bounds must be final before this call, as the image is cut to them here and not again
// after a resize. With no image or with empty bounds the view's image is set to nothing. The layer
// gets the same radius so that the border follows the cut corners.
void makeRoundedCornersForImageView(qvs::ImageView& imageView, double cornerRadius, const Color& borderColor,
                                    double borderWidth) {
    imageView.setImage(roundedCornerImage(imageView.image(), imageView.bounds().size, cornerRadius));
    qvs::Layer& layer = imageView.layer();
    layer.setShouldRasterize(true);
    layer.setBorderColor(borderColor);
    layer.setBorderWidth(borderWidth);
    layer.setCornerRadius(cornerRadius);
}

ImagePtr applyLightEffect(const ImagePtr& image) {
    return applyBlurWithRadius(image, 30, Color::white(1.0, 0.3), 1.8, nullptr);
}

ImagePtr applyExtraLightEffect(const ImagePtr& image) {
    return applyBlurWithRadius(image, 20, Color::white(0.97, 0.82), 1.8, nullptr);
}

ImagePtr applyDarkEffect(const ImagePtr& image) {
    return applyBlurWithRadius(image, 20, Color::white(0.11, 0.73), 1.8, nullptr);
}

ImagePtr applyTintEffectWithColor(const ImagePtr& image, const Color& tintColor) {
    constexpr double kEffectColorAlpha = 0.6;
    Color effect = tintColor;
    // For the monochrome model red() serves as the white level. Colours of models not named here
    // go on unchanged, with their own alpha.
    if (tintColor.model() == Color::Model::Monochrome) effect = Color::white(tintColor.red(), kEffectColorAlpha);
    else if (tintColor.model() == Color::Model::RGB)
        effect = Color::rgba(tintColor.red(), tintColor.green(), tintColor.blue(), kEffectColorAlpha);
    return applyBlurWithRadius(image, 10, effect, -1, nullptr);
}

ImagePtr applyBlurWithRadius(const ImagePtr& image, double blurRadius, std::optional<Color> tintColor,
                             double saturationDeltaFactor, const ImagePtr& maskImage) {
    if (!image) return nullptr;
    Size size = image->size();
    if (size.width < 1 || size.height < 1) return nullptr;
    double scale = screenScale();
    Rect rect = whole(size);
    bool hasBlur = blurRadius > kEffectEpsilon;
    bool hasSaturation = std::fabs(saturationDeltaFactor - 1) > kEffectEpsilon;

    // Blur and saturation are worked out in a buffer of their own, so that the untouched image can
    // still be drawn underneath.
    ImagePtr effect = image;
    if (hasBlur || hasSaturation) {
        Canvas buffer(size, scale, PixelFormat::RGBA);
        if (!buffer.isValid()) return nullptr;
        buffer.drawImage(*image, rect);
        qvs::Bitmap& pixels = *buffer.target();
        // The filters change the pixels directly, so the drawing above has to be flushed before
        // they run.
        pixels.flush();
        if (hasBlur) {
            // The radius is in points but the box in pixels, and the box is made odd so that it
            // has a middle pixel. Radius 10 at scale 2 gives 20 * 3 * 2.5066 / 4 + 0.5 = 38.1, cut
            // to 38 and raised to 39. Three box passes come close to a Gaussian blur.
            double inputRadius = blurRadius * scale;
            int box = static_cast<int>(std::floor(inputRadius * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
            if (box % 2 != 1) box += 1;
            if (!qvs::ImageFilters::boxBlur(pixels, box, 3)) return nullptr;
        }
        if (hasSaturation) {
            double s = saturationDeltaFactor;
            const double m[4][4] = {
                {0.0722 + 0.9278 * s, 0.0722 - 0.0722 * s, 0.0722 - 0.0722 * s, 0},
                {0.7152 - 0.7152 * s, 0.7152 + 0.2848 * s, 0.7152 - 0.7152 * s, 0},
                {0.2126 - 0.2126 * s, 0.2126 - 0.2126 * s, 0.2126 + 0.7873 * s, 0},
                {0, 0, 0, 1},
            };
            std::array<std::array<int, 4>, 4> fixed{};
            // Turns the factors into whole numbers in which 256 stands for 1, matching the divisor
            // passed below. Rounding matters for the negative ones: with s = 1.8, 0.0722 - 0.0722
            // * s is about -0.0578, or -14.8 after scaling, which becomes -15 where a cast would
            // give -14.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) fixed[std::size_t(i)][std::size_t(j)] = int(std::lround(m[i][j] * 256));
            qvs::ImageFilters::colorMatrix(pixels, fixed, 256);
        }
        // Taken after the filters so that the image holds their result.
        effect = buffer.makeImage();
        if (!effect) return nullptr;
    }

    Canvas out(size, scale, PixelFormat::RGBA);
    if (!out.isValid()) return nullptr;
    // The order builds the picture from the bottom: the original, the blurred effect over it, and
    // the tint last so that it covers both. With a mask the original shows wherever the mask holds
    // the effect back.
    out.drawImage(*image, rect);
    if (hasBlur) {
        if (maskImage) out.drawImageMasked(*effect, *maskImage, rect);
        else out.drawImage(*effect, rect);
    }
    if (tintColor) {
        out.setFillColor(*tintColor);
        out.fillRect(rect);
    }
    return out.makeImage();
}

ImagePtr applyBlurRadius(double radius, const ImagePtr& image) {
    if (!image) return nullptr;
    auto upright = image->uprightBitmap();
    if (!upright) return nullptr;
    auto pixels = upright->converted(PixelFormat::RGBA);
    if (!pixels) return nullptr;
    // The blur writes into the bitmap it is given, so it gets the converted one and not the
    // upright one.
    if (!qvs::ImageFilters::gaussianBlur(*pixels, radius)) return nullptr;
    return Image::make(std::move(pixels), image->scale());
}

ImagePtr blurryImage(const ImagePtr&, const ImagePtr& other, double blurLevel) {
    if (!other) return nullptr;
    int box = (blurLevel >= 0 && blurLevel <= 1) ? static_cast<int>(blurLevel * 100) : 50;
    // Leaves the box odd: level 0.5 gives 50 and then 49, 0.25 gives 25 and then 23. Level 0 ends
    // at -1, which skips the blur; a level outside 0 to 1, or NaN, starts from 50 and ends at 49.
    box -= (box % 2 == 0) ? 1 : 2;
    auto pixels = other->bitmap().converted(other->bitmap().format());
    if (!pixels) return nullptr;
    // A box below 1 leaves the picture as it is.
    if (box > 1 && !qvs::ImageFilters::boxBlur(*pixels, box, 1)) return nullptr;
    return Image::make(std::move(pixels), other->scale(), other->orientation());
}

ImagePtr uie_boxblurImageWithBlur(const ImagePtr& image, double blur) {
    if (!image) return nullptr;
    int box = (blur >= 0 && blur <= 1) ? static_cast<int>(blur * 40) : 20;
    // Setting the lowest bit makes the box odd without lowering it: blur 0.5 gives 20 and then 21,
    // and blur 0 gives 1.
    box |= 1;
    auto pixels = image->bitmap().converted(image->bitmap().format());
    if (!pixels) return nullptr;
    for (int pass = 0; pass < 3; ++pass) {
        if (!qvs::ImageFilters::boxBlur(*pixels, box, 1)) break;
    }
    // Going to RGB drops any alpha channel, whereas blurryImage() keeps the source's format.
    auto rgb = pixels->converted(PixelFormat::RGB);
    if (!rgb) return nullptr;
    return Image::make(std::move(rgb), image->scale(), image->orientation());
}

ImagePtr imageFromVideo(std::string_view url, double time, double scale) {
    auto frame = qvs::VideoFrameGenerator::copyFrame(std::string(url), time, qvs::Device::current().screenSize());
    if (!frame) return nullptr;
    // A scale of zero, below zero or NaN becomes 1, as the comparison is false for each of them.
    return Image::make(std::move(frame), scale > 0 ? scale : 1, qvs::ImageOrientation::Up);
}

}  // namespace ImageExtension
