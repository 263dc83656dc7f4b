#pragma once
// Loads a picture by address: from the memory cache, else the disk cache, else a download,
// which is then kept in both caches. Completions tell where the picture came from. Use it from
// the main thread; every completion runs there. A memory hit (and a bad address) completes
// before loadImage() returns; everything else completes later from the run loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/net/HttpError.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"

namespace qvs {

// A load in flight; cancel() means no completion will run.
class ImageLoad {
public:
    virtual ~ImageLoad() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
    virtual bool isFinished() const = 0;
    virtual const std::string& url() const = 0;
};

class ImageManager {
public:
    using Completion = std::function<void(ImagePtr image, const std::optional<HttpError>& error,
                                          ImageCacheType cacheType, const std::string& url)>;

    // ImageCache::shared() and ImageDownloader::shared().
    static ImageManager& shared();

    // Both must outlive the manager.
    ImageManager(ImageCache& cache, ImageDownloader& downloader);
    // Cancels what still runs.
    ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    ImageCache& imageCache() const;
    ImageDownloader& imageDownloader() const;
    // The cache key of an address: the address as it is.
    static std::string cacheKeyForURL(const std::string& url);

    // The picture decoded for `box` (ImageBox.h): a kept one that covers it, else the disk's
    // bytes or the download's decoded for it.
    std::shared_ptr<ImageLoad> loadImage(const std::string& url, ImageOptions options, Completion completed,
                                         ImageDownloader::Progress progress = {}, ImageBox box = {});
    // Puts a picture in both caches under an address, as if it had been downloaded.
    void saveImageToCache(const ImagePtr& image, const std::string& url);
    bool cachedImageExists(const std::string& url) const;  // memory or disk
    bool diskImageExists(const std::string& url) const;

    void cancelAll();
    // Loads not yet completed.
    bool isRunning() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace qvs
