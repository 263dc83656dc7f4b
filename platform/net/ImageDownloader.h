#pragma once
// Downloads pictures through the HTTP client: a few transfers at once, the rest waiting by
// priority and then in order; several requests for one address share one transfer. The reply
// is decoded off the main thread, and every completion runs on the main run loop. Only http
// and https addresses are fetched. Replies are bounded one by one (limits::kMaxPictureBytes) and
// together (limits::kMaxPictureBytesInFlight). Use it from the main thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/net/HttpError.h"
#include "platform/net/ImageBox.h"
#include "platform/net/StageGauge.h"

namespace qvs {

// Failures of our own beside the HTTP client's transport and status errors.
inline constexpr char kImageErrorDomain[] = "qvs.net.image";
inline constexpr long kImageErrorBadURL = 1;        // empty, or not an http or https address
inline constexpr long kImageErrorUndecodable = 2;   // the reply is no picture we can read

// How a picture is loaded; flags, combined with |.
using ImageOptions = unsigned;
inline constexpr ImageOptions kImageLowPriority = 1u << 0;          // waits behind the others
inline constexpr ImageOptions kImageHighPriority = 1u << 1;         // goes ahead of the others
inline constexpr ImageOptions kImageCacheMemoryOnly = 1u << 2;      // kept in memory, not on disk
inline constexpr ImageOptions kImageRefreshCached = 1u << 3;        // downloaded again even when cached
inline constexpr ImageOptions kImageContinueInBackground = 1u << 4; // downloads never pause here; kept for callers

// True for an http or https address with a host.
bool isLoadableImageURL(const std::string& url);
HttpError imageError(long code, std::string description);

// One request's hold on a download; cancel() stops its completion (and the transfer when no
// other request shares it).
class ImageDownloadToken {
public:
    virtual ~ImageDownloadToken() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
    virtual const std::string& url() const = 0;
};

class ImageDownloader {
public:
    // `data` is the reply's bytes, shared rather than copied (the cache keeps them for the disk;
    // null without a picture); `finished` is true once the transfer is over, as every completion
    // here is.
    using Completion = std::function<void(ImagePtr image, const std::shared_ptr<const std::string>& data,
                                          const std::optional<HttpError>& error, bool finished)>;
    using Progress = std::function<void(double fraction)>;

    static constexpr int kDefaultMaxConcurrentDownloads = 6;
    static constexpr double kDefaultTimeout = 15;

    static ImageDownloader& shared();

    ImageDownloader();
    // Cancels what still runs; no completion follows.
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // Starts (or joins) the download of `url`, its picture decoded for `box` (for every box the
    // requests sharing the download ask for). A bad address fails from the run loop with
    // kImageErrorBadURL.
    std::shared_ptr<ImageDownloadToken> downloadImage(const std::string& url, ImageOptions options,
                                                      Completion completed, Progress progress = {},
                                                      ImageBox box = {});
    void cancelAll();

    // Transfers running or waiting.
    std::size_t currentDownloadCount() const;
    std::size_t runningDownloadCount() const;

    void setMaxConcurrentDownloads(int count);
    int maxConcurrentDownloads() const;
    void setTimeout(double seconds);
    double timeout() const;
    // A header field sent with every download; an empty value removes it.
    void setHeaderValue(const std::string& name, const std::string& value);

    // What the pictures hold on their way, stage by stage, now and at the most since the
    // downloader was made: the bodies under way together (their shared allowance, from their
    // first byte until the main thread hands them to the caches), the bodies downloaded and
    // waiting for a worker to decode them, the pictures decoded and waiting, with their bodies,
    // for the main thread, and the most one decode held beside its body.
    struct StageFigures {
        std::size_t bodyBytes = 0, mostBodyBytes = 0;
        StageGauge::Figures waitingForDecode;
        StageGauge::Figures decodedWaiting;
        std::size_t mostDecodeHeldBytes = 0;
    };
    StageFigures stageFigures() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace qvs
