#pragma once
// A photo or video of the photo library: its address (stable for as long as the file keeps
// its album and name), date, orientation and pictures. Pictures are read from the file when
// first asked for; the thumbnail is then kept. Assets may be read from any thread (the album
// picker prepares picks on a worker).

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/media/AlbumFolder.h"
#include "platform/media/AssetRepresentation.h"

namespace qvs {

class Asset;
using AssetPtr = std::shared_ptr<const Asset>;

class Asset {
public:
    // Thumbnails are squares of this many pixels, cut from the middle of the upright picture.
    static constexpr int kThumbnailPixels = 150;

    Asset(std::string albumName, AlbumFile file);

    AssetType type() const { return file_.type; }
    // "photo-library://asset?album=<album>&file=<file name>", both percent-encoded.
    const std::string& url() const { return url_; }
    const std::string& albumName() const { return albumName_; }
    // Seconds since 1970.
    double date() const { return file_.date; }
    // How the stored pixels are turned for display: the manifest's, else the EXIF one.
    ImageOrientation orientation() const;

    // Square, upright, scale 1; nothing for a video or an unreadable file.
    ImagePtr thumbnail() const;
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

    mutable std::mutex mutex_;
    mutable bool thumbnailMade_ = false;
    mutable ImagePtr thumbnail_;
    mutable std::optional<ImageOrientation> orientation_;
};

}  // namespace qvs
