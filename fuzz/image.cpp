// Pictures from the network and the album: JPEG and PNG decoding with the EXIF orientation,
// at full size and through the reduced decodes the lists, downloads, thumbnails and picked
// photos use, and the size read from the header alone.

#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"

using namespace qvs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto bytes = fuzz::text(data, size);
    auto decoded = ImageCodec::decode(bytes);
    if (decoded) {
        const Image& image = *decoded.image;
        // A decoded picture is whole and reads upright at its corners.
        if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
            __builtin_trap();
        auto shown = image.size();
        if (shown.width > 0 && shown.height > 0) {
            (void)image.uprightPixel(0, 0);
            (void)image.uprightPixel(static_cast<int>(shown.width) - 1, static_cast<int>(shown.height) - 1);
        }
    } else if (decoded.error.empty()) {
        __builtin_trap();  // a failure always says why
    }
    if (ImageCodec::sniff(bytes) == ImageCodec::Format::JPEG) {
        int orientation = ImageCodec::exifOrientation(bytes);
        if (orientation < 0 || orientation > 8)
            __builtin_trap();
        (void)ImageCodec::orientationFromExif(orientation);
        (void)ImageCodec::decodeJPEGReduced(bytes, 64);
    }
    // The bounded decodes of downloaded pictures and of thumbnails (a PNG read row by row).
    if (auto within = ImageCodec::decodeWithin(bytes, 16);
        within && std::max(within.image->pixelWidth(), within.image->pixelHeight()) > 16)
        __builtin_trap();
    // A picked photo: the header's size, then the decode covering a box of it, which must come
    // at least as large as the box (within the stored size) and never larger than stored.
    if (auto stored = ImageCodec::headerSize(bytes)) {
        const int boxWidth = int(std::min(16.0, stored->width)), boxHeight = int(std::min(16.0, stored->height));
        if (auto covering = ImageCodec::decodeCoveringBox(bytes, boxWidth, boxHeight);
            covering && (covering.image->pixelWidth() < boxWidth || covering.image->pixelHeight() < boxHeight ||
                         covering.image->pixelWidth() > covering.storedWidth ||
                         covering.image->pixelHeight() > covering.storedHeight))
            __builtin_trap();
    }
    return 0;
}
