#include "platform/media/Asset.h"

#include <algorithm>

#include "platform/net/UrlEncoding.h"

namespace qvs {

namespace {

constexpr char kAssetURLPrefix[] = "photo-library://asset?";

}  // namespace

Asset::Asset(std::string albumName, AlbumFile file)
    : albumName_(std::move(albumName)), file_(std::move(file)), url_(urlFor(albumName_, file_.fileName)) {}

std::string Asset::urlFor(const std::string& albumName, const std::string& fileName) {
    return kAssetURLPrefix + urlEncodedForm({{"album", albumName}, {"file", fileName}});
}

std::optional<Asset::Location> Asset::parseURL(const std::string& url) {
    std::string_view text(url);
    std::string_view prefix(kAssetURLPrefix);
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    FormFields fields = parseUrlEncodedForm(text.substr(prefix.size()));
    std::optional<std::string> album, file;
    for (auto& [key, value] : fields) {
        if (key == "album" && !album) album = value;
        else if (key == "file" && !file) file = value;
    }
    if (!album || !file || !AlbumFolder::isPlainName(*album) || !AlbumFolder::isPlainName(*file))
        return std::nullopt;
    return Location{std::move(*album), std::move(*file)};
}

ImageOrientation Asset::orientation() const {
    if (file_.orientation) return *file_.orientation;
    std::lock_guard lock(mutex_);
    if (!orientation_) {
        orientation_ = file_.type == AssetType::Photo ? AlbumFolder::fileOrientation(file_.path) : ImageOrientation::Up;
    }
    return *orientation_;
}

ImagePtr Asset::thumbnail() const {
    ImageOrientation turned = orientation();
    std::lock_guard lock(mutex_);
    if (thumbnailMade_) return thumbnail_;
    thumbnailMade_ = true;
    if (file_.type != AssetType::Photo) return nullptr;
    ImagePtr stored = Image::fromFile(file_.path);
    if (!stored) return nullptr;
    // The middle square of the stored pixels is the middle square of the upright picture too.
    int w = stored->pixelWidth(), h = stored->pixelHeight();
    int side = std::min(w, h);
    ImagePtr square = Image::make(stored->bitmapPtr(), 1, turned)
                          ->cropped(Rect{double((w - side) / 2), double((h - side) / 2), double(side), double(side)});
    if (square) thumbnail_ = square->drawnUpright(Size{double(kThumbnailPixels), double(kThumbnailPixels)}, 1);
    return thumbnail_;
}

AssetRepresentation Asset::defaultRepresentation() const {
    return AssetRepresentation(url_, file_.path, file_.byteSize, orientation());
}

}  // namespace qvs
