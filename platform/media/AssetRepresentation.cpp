#include "platform/media/AssetRepresentation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Device.h"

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
    ImagePtr stored = fullResolutionImage();
    if (!stored) return nullptr;
    ImagePtr turned = stored->withOrientation(orientation_);
    Size shown = turned->size();
    Device& device = Device::current();
    Size screen = device.screenSize();
    double scale = device.screenScale();
    double fit = std::min({1.0, screen.width * scale / shown.width, screen.height * scale / shown.height});
    Size fitted{std::max(1.0, std::round(shown.width * fit)), std::max(1.0, std::round(shown.height * fit))};
    return turned->drawnUpright(fitted, 1);
}

Size AssetRepresentation::dimensions() const {
    ImagePtr stored = fullResolutionImage();
    if (!stored) return {};
    return {double(stored->pixelWidth()), double(stored->pixelHeight())};
}

}  // namespace qvs
