#pragma once
// A photo or video of the photo library: its address (stable for as long as the file keeps
// its album and name), date, orientation and pictures. Pictures are read from the file when
// asked for. Thumbnails are kept by the library, as the phone's keeps them: a bounded number,
// least recently used out first, shared by every asset object of a photo (each enumeration
// makes new ones). Assets may be read from any thread (the album picker prepares picks on a
// worker).

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/media/AlbumFolder.h"
#include "platform/media/AssetRepresentation.h"

namespace qvs {

class Asset;
using AssetPtr = std::shared_ptr<const Asset>;

class Asset : public std::enable_shared_from_this<Asset> {
public:
    // Thumbnails are squares of this many pixels, cut from the middle of the upright picture.
    static constexpr int kThumbnailPixels = 150;
    // The thumbnails the library keeps made: about 10 MB, several screens of the album grid.
    static constexpr int kKeptThumbnails = 120;
    using ThumbnailHandler = std::function<void(const ImagePtr& thumbnail)>;

    Asset(std::string albumName, AlbumFile file);

    AssetType type() const { return file_.type; }
    // "photo-library://asset?album=<album>&file=<file name>", both percent-encoded.
    const std::string& url() const { return url_; }
    const std::string& albumName() const { return albumName_; }
    // Seconds since 1970.
    double date() const { return file_.date; }
    // How the stored pixels are turned for display: the manifest's, else the EXIF one.
    ImageOrientation orientation() const;

    // Square, upright, scale 1; nothing for a video or an unreadable file. Made on the calling
    // thread unless the library keeps it.
    ImagePtr thumbnail() const;
    // The thumbnail when the library keeps it; never reads the file.
    ImagePtr keptThumbnail() const;
    // The thumbnail for a screen: a kept one at once, on the calling thread; otherwise it is made
    // on a worker (a photo is decoded only as large as the thumbnail needs) and handed over on the
    // main loop. Nothing is handed over once the returned hold is released (the screen that asked
    // shows another photo now), and a request not started by then is skipped.
    std::shared_ptr<const void> requestThumbnail(ThumbnailHandler done) const;
    AssetRepresentation defaultRepresentation() const;

    // The address of an asset of the given album and file name.
    static std::string urlFor(const std::string& albumName, const std::string& fileName);
    // The album and file name of an asset address; nothing for any other text or for names
    // that are not plain (so an address can never reach outside the library).
    struct Location {
        std::string albumName;
        std::string fileName;
    };
    static std::optional<Location> parseURL(const std::string& url);

private:
    std::string albumName_;
    AlbumFile file_;
    std::string url_;

    // The library's name for this photo's thumbnail: a file replaced or turned is another one.
    std::string thumbnailKey() const;

    mutable std::mutex mutex_;
    mutable std::optional<ImageOrientation> orientation_;
};

}  // namespace qvs
