/*
 * Builds a photo's or video's address, works out its orientation and makes, keeps and hands out
 * its square thumbnail. A thumbnail is first looked for in one process-wide memory cache; on a
 * miss the file is read, decoded, cropped and turned, and the result stored, so that other Asset
 * objects of the same photo find it. The orientation read from the file is kept per object under
 * its mutex; the other members do not change after construction.
 */
#include "platform/media/Asset.h"

#include <algorithm>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/ImageCache.h"
#include "platform/net/UrlEncoding.h"

namespace qvs {

namespace {

constexpr char kAssetURLPrefix[] = "photo-library://asset?";

// Kept in memory only (the folder is never written); emptied on a memory warning.
ImageCache& keptThumbnails() {
    // Never destroyed, so a worker still making a thumbnail during exit finds the cache alive.
    static ImageCache* cache = [] {
        auto* made = new ImageCache(Sandbox::shared().libraryCaches() / "PhotoThumbnails");
        // Four bytes a pixel.
        made->setMaxMemoryBytes(std::uint64_t(Asset::kKeptThumbnails) * Asset::kThumbnailPixels *
                                Asset::kThumbnailPixels * 4);
        return made;
    }();
    return *cache;
}

ImagePtr makeThumbnail(const std::filesystem::path& path, ImageOrientation turned) {
    auto bytes = readWholeFile(path);
    if (!bytes) return nullptr;
    // Decoded only as large as it takes to cover the square: a camera photo at an eighth, a large
    // PNG averaged in blocks as its rows come (an 8000-pixel screenshot is 256 MB whole).
    ImagePtr stored =
        ImageCodec::decodeCoveringBox(*bytes, Asset::kThumbnailPixels, Asset::kThumbnailPixels).image;
    if (!stored) return nullptr;
    // The middle square of the stored pixels is the middle square of the upright picture too.
    int w = stored->pixelWidth(), h = stored->pixelHeight();
    // The halved margin is a whole number, so the cut starts on a pixel: 401 by 300 gives a side
    // of 300 at x = 50, y = 0.
    int side = std::min(w, h);
    // The bitmap is wrapped anew with the asset's orientation, so a manifest value counts instead
    // of what the decoded image carries.
    ImagePtr square = Image::make(stored->bitmapPtr(), 1, turned)
                          ->cropped(Rect{double((w - side) / 2), double((h - side) / 2), double(side), double(side)});
    if (!square) return nullptr;
    return square->drawnUpright(Size{double(Asset::kThumbnailPixels), double(Asset::kThumbnailPixels)}, 1);
}

}  // namespace

// Members are initialised in the order of their declaration, so url_ must stay declared after
// albumName_ and file_, which it reads.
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
        // Of a repeated key the first value counts; unknown keys are ignored.
        if (key == "album" && !album) album = value;
        else if (key == "file" && !file) file = value;
    }
    if (!album || !file || !AlbumFolder::isPlainName(*album) || !AlbumFolder::isPlainName(*file))
        return std::nullopt;
    return Location{std::move(*album), std::move(*file)};
}

ImageOrientation Asset::orientation() const {
    if (file_.orientation) return *file_.orientation;
    // Held during the file read, so a second thread waits for the result instead of reading too. A
    // manifest orientation returns above without the lock.
    std::lock_guard lock(mutex_);
    if (!orientation_) {
        orientation_ = file_.type == AssetType::Photo ? AlbumFolder::fileOrientation(file_.path) : ImageOrientation::Up;
    }
    return *orientation_;
}

// For path "a.jpg", 10 bytes, date 5 and manifest orientation 3 the key is "a.jpg|10|5.000000|3".
// The manifest orientation is part of it because it can change while the file stays the same.
std::string Asset::thumbnailKey() const {
    std::string key = file_.path.string() + "|" + std::to_string(file_.byteSize) + "|" + std::to_string(file_.date);
    if (file_.orientation) key += "|" + std::to_string(static_cast<int>(*file_.orientation));
    return key;
}

ImagePtr Asset::keptThumbnail() const {
    if (file_.type != AssetType::Photo) return nullptr;
    return keptThumbnails().imageFromMemoryCache(thumbnailKey());
}

ImagePtr Asset::thumbnail() const {
    if (file_.type != AssetType::Photo) return nullptr;
    std::string key = thumbnailKey();
    if (ImagePtr kept = keptThumbnails().imageFromMemoryCache(key)) return kept;
    ImagePtr made = makeThumbnail(file_.path, orientation());
    // A failed thumbnail is not stored, so the next call tries the file again. No lock spans
    // lookup and store: two threads may both make the same one.
    if (made) keptThumbnails().storeImage(made, key, false);
    return made;
}

std::shared_ptr<const void> Asset::requestThumbnail(ThumbnailHandler done) const {
    // Holds no data; only its reference count matters. The tasks keep a weak pointer, which
    // expires when the caller drops the last copy, so ignoring the return value cancels the
    // request.
    auto hold = std::make_shared<char>();
    if (ImagePtr kept = keptThumbnail()) {
        // Runs before the hold is returned, so the handler cannot count on the caller having
        // stored it.
        if (done) done(kept);
        return hold;
    }
    std::weak_ptr<char> wanted = hold;
    // shared_from_this keeps the asset alive until the worker is done; it needs an asset owned by
    // a shared_ptr.
    WorkQueue::global().async([self = shared_from_this(), wanted, done = std::move(done)]() mutable {
        if (wanted.expired()) return;
        ImagePtr made = self->thumbnail();
        RunLoop::main().post([wanted, made, done = std::move(done)] {
            // Asked again here, since the hold may have been released while the photo was being
            // decoded.
            if (!wanted.expired() && done) done(made);
        });
    });
    return hold;
}

AssetRepresentation Asset::defaultRepresentation() const {
    // May read the start of the file, through orientation().
    return AssetRepresentation(url_, file_.path, file_.byteSize, orientation());
}

}  // namespace qvs
