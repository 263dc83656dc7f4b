/*
 * Serves one stored file in several forms: its bytes, its full pixels, a picture fitted to the
 * screen, and its size taken from the header. What is read is not kept, so each of these calls
 * goes to the file again. The orientation given at construction turns only the full-screen
 * picture; the full-resolution one and the dimensions stay as stored.
 */
#include "platform/media/AssetRepresentation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/AlbumFolder.h"

namespace qvs {

AssetRepresentation::AssetRepresentation(std::string url, std::filesystem::path path, std::uint64_t byteSize,
                                         ImageOrientation orientation)
    : url_(std::move(url)), path_(std::move(path)), byteSize_(byteSize), orientation_(orientation) {}

std::optional<std::string> AssetRepresentation::bytes() const { return readWholeFile(path_); }

ImagePtr AssetRepresentation::fullResolutionImage() const {
    ImagePtr decoded = Image::fromFile(path_);
    if (!decoded) return nullptr;
    return Image::make(decoded->bitmapPtr(), 1, ImageOrientation::Up);
}

ImagePtr AssetRepresentation::fullScreenImage() const {
    std::optional<std::string> data = bytes();
    if (!data) return nullptr;
    std::optional<Size> stored = ImageCodec::headerSize(*data);
    if (!stored) return nullptr;
    const bool turned = Image::swapsSides(orientation_);
    const Size shown = turned ? Size{stored->height, stored->width} : *stored;
    Device& device = Device::current();
    Size screen = device.screenSize();
    double scale = device.screenScale();
    // The 1.0 prevents enlarging. On a screen of 640 by 960 pixels, a photo stored as 3264 by 2448
    // and shown turned, 2448 by 3264, gets min(1, 0.261, 0.294) = 0.261: fitted is 640 by 853 and
    // the decode box 853 by 640.
    double fit = std::min({1.0, screen.width * scale / shown.width, screen.height * scale / shown.height});
    // At least one pixel a side, as a very long, narrow picture could round to zero.
    Size fitted{std::max(1.0, std::round(shown.width * fit)), std::max(1.0, std::round(shown.height * fit))};
    // Decoded only as large as the fitted picture needs, the box turned as the pixels are stored:
    // a camera photo at a quarter instead of its 48 MB whole.
    const Size box = turned ? Size{fitted.height, fitted.width} : fitted;
    ImageCodec::Decoded decoded = ImageCodec::decodeCoveringBox(*data, int(box.width), int(box.height));
    if (!decoded) return nullptr;
    return Image::make(decoded.image->bitmapPtr(), 1, orientation_)->drawnUpright(fitted, 1);
}

Size AssetRepresentation::dimensions() const {
    // The frame header comes before the pixels, nearly always within the file's first bytes.
    std::string head = AlbumFolder::fileHead(path_);
    std::optional<Size> stored = ImageCodec::headerSize(head);
    // A shorter head was already the whole file, so reading it again could find nothing more.
    if (!stored && head.size() == AlbumFolder::kHeadBytes)
        if (std::optional<std::string> data = bytes()) stored = ImageCodec::headerSize(*data);
    return stored.value_or(Size{});
}

}  // namespace qvs
