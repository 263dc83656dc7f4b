/*
 * Answers a request for a picture from the caches or, failing that, through the downloader, and
 * stores what was downloaded. loadImage() creates a Load, lists it in State::running and queries
 * the cache; a miss leads to State::download(), and either path ends in Load::finish(). The
 * running map owns the loads in flight, while callbacks hold them weakly, so a load taken out of
 * the map lives only as long as someone else holds it. The state has no lock and is used from the
 * main thread.
 */
#include "platform/net/ImageManager.h"

#include <map>
#include <utility>
#include <vector>

namespace qvs {

namespace {

class Load;

}  // namespace

// Shared so that loads and callbacks can refer to it weakly. The cache and the downloader are
// plain references, not owned here.
struct ImageManager::State : std::enable_shared_from_this<State> {
    State(ImageCache& c, ImageDownloader& d) : cache(c), downloader(d) {}

    void download(const std::shared_ptr<Load>& load, ImageOptions options, ImageDownloader::Progress progress,
                  ImageBox box);

    ImageCache& cache;
    ImageDownloader& downloader;
    // Loads in flight are held here, so that a caller may drop its handle and still be told.
    std::map<const Load*, std::shared_ptr<Load>> running;
};

namespace {

// One request, which ends once, by finish() or by cancel(); the first of the two makes the other
// do nothing.
class Load final : public ImageLoad {
public:
    Load(std::string url, std::weak_ptr<ImageManager::State> manager, ImageManager::Completion completed)
        : url_(std::move(url)), manager_(std::move(manager)), completed_(std::move(completed)) {}

    void cancel() override {
        if (cancelled_ || finished_) return;
        cancelled_ = true;
        // Dropped at once, so that whatever the caller's completion captured is freed even if the
        // handle is kept.
        completed_ = nullptr;
        if (auto download = std::move(download_)) download->cancel();
        // Comes last because discarding the returned pointer may destroy this load; no member may
        // be touched after it.
        release();
    }
    bool isCancelled() const override { return cancelled_; }
    bool isFinished() const override { return finished_; }
    const std::string& url() const override { return url_; }

    void setDownload(std::shared_ptr<ImageDownloadToken> download) { download_ = std::move(download); }

    void finish(ImagePtr image, const std::optional<HttpError>& error, ImageCacheType cacheType) {
        if (cancelled_ || finished_) return;
        // Set before the completion runs, so that a cancel() or a second finish() from inside it
        // returns at once.
        finished_ = true;
        auto completed = std::move(completed_);
        download_.reset();
        // Keep this load alive through the completion even after the manager lets go of it.
        auto self = release();
        if (completed) completed(std::move(image), error, cacheType, url_);
    }

private:
    // Takes this load out of the running map and hands the map's reference to the caller. The
    // result is null when the load was not listed or the manager has gone.
    std::shared_ptr<Load> release() {
        std::shared_ptr<Load> held;
        if (auto manager = manager_.lock()) {
            auto found = manager->running.find(this);
            if (found != manager->running.end()) {
                held = std::move(found->second);
                manager->running.erase(found);
            }
        }
        return held;
    }

    std::string url_;
    std::weak_ptr<ImageManager::State> manager_;
    ImageManager::Completion completed_;
    std::shared_ptr<ImageDownloadToken> download_;
    bool cancelled_ = false;
    bool finished_ = false;
};

}  // namespace

// Starts the download for a load already listed in `running`; the callbacks hold it weakly and
// rely on that entry to keep it alive.
void ImageManager::State::download(const std::shared_ptr<Load>& load, ImageOptions options,
                                   ImageDownloader::Progress progress, ImageBox box) {
    std::weak_ptr<Load> weakLoad = load;
    std::weak_ptr<State> weakState = weak_from_this();
    ImageDownloader::Progress forwarded;
    // Without a handler `forwarded` stays empty, and the downloader skips it.
    if (progress) {
        forwarded = [weakLoad, progress = std::move(progress)](double fraction) {
            auto l = weakLoad.lock();
            if (l && !l->isCancelled()) progress(fraction);
        };
    }
    auto completed = [weakLoad, weakState, options, box](ImagePtr image, const std::shared_ptr<const std::string>& data,
                                                         const std::optional<HttpError>& error, bool) {
        auto l = weakLoad.lock();
        auto state = weakState.lock();
        if (!l || !state || l->isCancelled()) return;
        if (image) {
            // Loads sharing a download store the one picture once: the others only add their box.
            const std::string key = cacheKeyForURL(l->url());
            // The same pointer means that another load of this download has already stored the
            // picture, so neither its bytes nor a disk write is asked for again.
            if (state->cache.imageFromMemoryCache(key) == image)
                state->cache.storeImage(image, std::shared_ptr<const std::string>(), key, false, box);
            else
                state->cache.storeImage(image, data, key, !(options & kImageCacheMemoryOnly), box);
        }
        // Called after the picture is stored, so the caller's completion runs with the cache
        // already updated. A failure skips the storing and passes the error on.
        l->finish(image, error, ImageCacheType::None);
    };
    load->setDownload(
        downloader.downloadImage(load->url(), options, std::move(completed), std::move(forwarded), box));
}

ImageManager& ImageManager::shared() {
    // Created on first use and never deleted, so it stays usable while other objects are torn down
    // at exit.
    static ImageManager& manager = *new ImageManager(ImageCache::shared(), ImageDownloader::shared());
    return manager;
}

ImageManager::ImageManager(ImageCache& cache, ImageDownloader& downloader)
    : state_(std::make_shared<State>(cache, downloader)) {}

ImageManager::~ImageManager() { cancelAll(); }

ImageCache& ImageManager::imageCache() const { return state_->cache; }

ImageDownloader& ImageManager::imageDownloader() const { return state_->downloader; }

std::string ImageManager::cacheKeyForURL(const std::string& url) { return url; }

std::shared_ptr<ImageLoad> ImageManager::loadImage(const std::string& url, ImageOptions options, Completion completed,
                                                   ImageDownloader::Progress progress, ImageBox box) {
    auto load = std::make_shared<Load>(url, state_, std::move(completed));
    if (!isLoadableImageURL(url)) {
        // Runs the completion before the caller has its handle. The load is not listed yet, so the
        // local `load` is what keeps it alive here.
        load->finish(nullptr, imageError(kImageErrorBadURL, "not an http or https address: " + url),
                     ImageCacheType::None);
        return load;
    }
    // Listed before the cache is asked, because a memory hit finishes the load inside
    // queryDiskCache(). Listed afterwards, the finished load would stay in the map and isRunning()
    // would remain true.
    state_->running[load.get()] = load;
    // Skips the lookup only: the downloaded picture is still stored under the same key.
    if (options & kImageRefreshCached) {
        state_->download(load, options, std::move(progress), box);
        return load;
    }
    std::weak_ptr<Load> weakLoad = load;
    std::weak_ptr<State> weakState = state_;
    auto found = [weakLoad, weakState, options, box, progress = std::move(progress)](ImagePtr image,
                                                                                   ImageCacheType cacheType) mutable {
        auto l = weakLoad.lock();
        if (!l || l->isCancelled()) return;
        if (image) {
            l->finish(std::move(image), std::nullopt, cacheType);
            return;
        }
        // A miss. The progress handler is moved on to the download, which is why the lambda is
        // mutable and serves for one answer only.
        if (auto state = weakState.lock()) state->download(l, options, std::move(progress), box);
    };
    state_->cache.queryDiskCache(cacheKeyForURL(url), box, std::move(found));
    return load;
}

// Passes no reply bytes, unlike the store after a download, where they are at hand.
void ImageManager::saveImageToCache(const ImagePtr& image, const std::string& url) {
    state_->cache.storeImage(image, cacheKeyForURL(url), true);
}

bool ImageManager::cachedImageExists(const std::string& url) const {
    std::string key = cacheKeyForURL(url);
    // Memory is asked first, so a picture found there needs no disk check.
    return state_->cache.imageFromMemoryCache(key) != nullptr || state_->cache.diskImageExists(key);
}

bool ImageManager::diskImageExists(const std::string& url) const {
    return state_->cache.diskImageExists(cacheKeyForURL(url));
}

void ImageManager::cancelAll() {
    // Copied first because each cancel() erases its load from the running map, which would
    // invalidate the iterator of a loop over it. The copies also keep the loads alive until all
    // are cancelled.
    std::vector<std::shared_ptr<Load>> loads;
    for (auto& [id, load] : state_->running) loads.push_back(load);
    for (auto& load : loads) load->cancel();
}

bool ImageManager::isRunning() const { return !state_->running.empty(); }

}  // namespace qvs
