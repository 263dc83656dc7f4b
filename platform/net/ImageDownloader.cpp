/*
 * Fetches pictures by address, sharing one transfer among the requests for the same address. A
 * transfer moves from the waiting queue to a running HTTP operation, then to a decode on a worker,
 * and back to the main thread, where finishTransfer() calls the completions. The bookkeeping in
 * State has no lock and belongs to the main thread; workers touch only the pending body, the
 * gauges and copied values. Callbacks hold State and the transfers weakly, so a result that
 * arrives after both have gone changes nothing.
 */
#include "platform/net/ImageDownloader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <iterator>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/ImageCache.h"
#include "platform/net/PendingPictureBody.h"

namespace qvs {

bool isLoadableImageURL(const std::string& url) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    std::size_t hostStart = schemeEnd + 3;
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    // Control characters and spaces never reach the transfer.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return hostEnd > hostStart && clean;
}

HttpError imageError(long code, std::string description) {
    HttpError error;
    error.domain = kImageErrorDomain;
    error.code = code;
    error.description = std::move(description);
    return error;
}

namespace {

// The order of the values matters: enqueueWaiting() and downloadImage() compare them.
enum Priority { Low = 0, Normal = 1, High = 2 };

// High is tested first, so it wins when both flags are set.
Priority priorityOf(ImageOptions options) {
    if (options & kImageHighPriority) return High;
    if (options & kImageLowPriority) return Low;
    return Normal;
}

class Token;

struct Request {
    // Only compared, by drop(), to find a token's request; it is not dereferenced, since the token
    // may be gone.
    const Token* id;
    std::weak_ptr<Token> token;  // the caller may drop its token: the download goes on
    ImageDownloader::Completion completed;
    ImageDownloader::Progress progress;
    ImageBox box;
};

// One transfer of one address, shared by the requests waiting for it.
struct Transfer {
    std::string url;
    // Taken from the first request; a later one can raise it while the transfer waits, but not
    // lower it.
    Priority priority = Normal;
    std::vector<Request> requests;
    // Set while the transfer counts in State::running, so code that resets it must also decrement
    // that count.
    std::shared_ptr<HttpOperation> operation;  // once started
    std::shared_ptr<PendingPictureBody> body;         // while its decode waits or runs
    // Together with `operation` this tells downloadImage() whether the transfer still sits in the
    // waiting list.
    bool decoding = false;
};

// The stages' gauges, which decodes on workers update after the downloader may have gone.
struct StageGauges {
    StageGauge waitingForDecode;
    StageGauge decodedWaiting;
    std::atomic<std::size_t> mostDecodeHeldBytes{0};
};

}  // namespace

// Shared so that handlers and posted work can hold it weakly and give up once the downloader is
// gone.
struct ImageDownloader::State : std::enable_shared_from_this<State> {
    std::unique_ptr<HttpClient> client;
    // A transfer stays listed while it waits, runs and decodes, so a late request can join it at
    // any of these stages.
    std::map<std::string, std::shared_ptr<Transfer>> transfers;
    std::list<std::shared_ptr<Transfer>> waiting;  // by priority, then in order
    // Counts transfers with an operation; one that is decoding takes no slot.
    std::size_t running = 0;
    int maxConcurrent = kDefaultMaxConcurrentDownloads;
    double timeout = kDefaultTimeout;
    HttpHeaders headers{{"Accept", "image/*"}};
    // What the pictures being downloaded may hold together.
    std::shared_ptr<BodyAllowance> bodies = std::make_shared<BodyAllowance>(limits::kMaxPictureBytesInFlight);
    std::shared_ptr<StageGauges> gauges = std::make_shared<StageGauges>();

    HttpClient& httpClient() {
        if (!client) client = std::make_unique<HttpClient>();
        return *client;
    }

    // Inserts before the first transfer of lower priority, so equals keep their order of arrival.
    // With priorities 2, 1, 0 waiting, another 1 goes between the 1 and the 0.
    void enqueueWaiting(const std::shared_ptr<Transfer>& transfer) {
        auto before = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const auto& other) { return other->priority < transfer->priority; });
        waiting.insert(before, transfer);
    }

    // Must run whenever a slot frees, a transfer is queued or the limit changes. Each start()
    // raises `running`, which ends the loop at the limit.
    void startWaiting() {
        while (!waiting.empty() && running < static_cast<std::size_t>(std::max(1, maxConcurrent))) {
            auto transfer = waiting.front();
            waiting.pop_front();
            start(transfer);
        }
    }

    void start(const std::shared_ptr<Transfer>& transfer);
    void finishTransfer(const std::shared_ptr<Transfer>& transfer, ImagePtr image, SharedBody body,
                        std::optional<HttpError> error, ImageBox decodedFor = {});
    void decode(const std::shared_ptr<Transfer>& transfer, SharedBody body);
    void drop(const Token* token);
};

namespace {

// The caller's handle on one request. It refers to the downloader weakly, so it may outlive it;
// cancel() then only sets the flag.
class Token final : public ImageDownloadToken {
public:
    Token(std::string url, std::weak_ptr<ImageDownloader::State> state) : url_(std::move(url)), state_(std::move(state)) {}

    void cancel() override {
        // Whichever comes first settles the token, the end or the cancel, so drop() runs at most
        // once for it.
        if (cancelled_ || done_) return;
        cancelled_ = true;
        if (auto state = state_.lock()) state->drop(this);
    }
    bool isCancelled() const override { return cancelled_; }
    const std::string& url() const override { return url_; }
    void markDone() { done_ = true; }
    void markCancelled() { cancelled_ = true; }

private:
    std::string url_;
    std::weak_ptr<ImageDownloader::State> state_;
    bool cancelled_ = false;
    bool done_ = false;
};

}  // namespace

// Takes a transfer already removed from the waiting list. The timeout and headers are read here,
// so changing them affects only transfers started afterwards.
void ImageDownloader::State::start(const std::shared_ptr<Transfer>& transfer) {
    HttpClient& http = httpClient();
    auto operation = http.operationWithURL(transfer->url, nullptr);
    operation->setTimeout(timeout);
    operation->addHeaders(headers);
    operation->setShouldNotCacheResponse(true);
    operation->setMaxBodySize(limits::kMaxPictureBytes);
    operation->setSharedBodyAllowance(bodies);
    operation->setFollowsRedirectsToOtherHosts(true);  // pictures may be served from another host
    std::weak_ptr<State> weakState = weak_from_this();
    // The transfer owns the operation and the operation holds the handlers; a strong pointer in
    // them would close a cycle.
    std::weak_ptr<Transfer> weakTransfer = transfer;
    operation->setDownloadProgressHandler([weakTransfer](double fraction) {
        auto t = weakTransfer.lock();
        if (!t) return;
        // A copy: a progress handler may cancel its own request.
        auto requests = t->requests;
        for (auto& request : requests)
            if (request.progress) request.progress(fraction);
    });
    // The completion, error and other-status handlers share this ending, so the slot is given back
    // the same way in each case.
    auto ended = [weakState, weakTransfer](std::optional<HttpError> error, HttpOperation& op) {
        auto state = weakState.lock();
        auto t = weakTransfer.lock();
        if (!state || !t) return;
        // The slot is freed before any completion runs, because a completion may call
        // downloadImage(), which looks for a free slot.
        --state->running;
        t->operation.reset();
        if (error) {
            state->finishTransfer(t, nullptr, {}, std::move(error));
        } else {
            // The decode needs no slot, so startWaiting() below can begin the next transfer while
            // this picture is decoded.
            state->decode(t, op.takeResponseBody());
        }
        state->startWaiting();
    };
    operation->setCompletionHandler([ended](HttpOperation& op) { ended(std::nullopt, op); });
    operation->setErrorHandler([ended](HttpOperation& op, const HttpError& error) { ended(error, op); });
    operation->setOtherStatusHandler([ended](HttpOperation& op) {
        HttpError error;
        error.domain = kHttpStatusErrorDomain;
        error.code = op.statusCode();
        error.description = "unexpected status " + std::to_string(op.statusCode()) + " for a picture";
        ended(error, op);
    });
    // Recorded and counted before the enqueue, so that an ending or a cancel finds the operation
    // and the count in step.
    transfer->operation = operation;
    ++running;
    http.enqueue(operation);
}

// Runs on the main thread, first for a fresh reply and again from finishTransfer() when remaining
// requests need a larger box. Each early return goes through finishTransfer(), so the waiting
// requests are told.
void ImageDownloader::State::decode(const std::shared_ptr<Transfer>& transfer, SharedBody body) {
    // An empty reply (or one cut at a bound) needs no worker to be refused. A body without its
    // share takes one now.
    if (body.size() > 0 && body.share.bytes() < body.size()) {
        // When the common allowance cannot grant the share, the transfer fails at once instead of
        // waiting for room.
        std::optional<BodyShare> share = BodyShare::take(bodies, body.size());
        if (!share) {
            finishTransfer(transfer, nullptr, {}, imageError(kImageErrorUndecodable, "too many pictures under way"));
            return;
        }
        body.share = std::move(*share);
    }
    if (body.size() == 0) {
        finishTransfer(transfer, nullptr, {}, imageError(kImageErrorUndecodable, "cannot read the picture: empty reply"));
        return;
    }
    const std::size_t size = body.size();
    transfer->decoding = true;
    // The gauge pointer shares ownership of the whole StageGauges, so the gauge stays valid as
    // long as the pending body does. The transfer keeps the pending body as well, so that drop()
    // and cancelAll() can release it before a worker takes it.
    transfer->body = std::make_shared<PendingPictureBody>(
        std::move(body), std::shared_ptr<StageGauge>(gauges, &gauges->waitingForDecode));
    std::weak_ptr<State> weakState = weak_from_this();
    std::weak_ptr<Transfer> weakTransfer = transfer;
    // Copied because the worker must not read the transfer, which the main thread may be changing.
    std::string url = transfer->url;
    // One decode serves every request waiting now: the box that covers all of theirs.
    ImageBox box = transfer->requests.empty() ? ImageBox{} : transfer->requests.front().box;
    for (const auto& request : transfer->requests) box = box.joined(request.box);
    // The weak pointers only pass through the worker; they are locked back on the main thread,
    // where the transfer may be used.
    WorkQueue::global().async([weakState, weakTransfer, url, box, pending = transfer->body, gauges = gauges,
                               size]() mutable {
        // Dropped while it waited: nobody shows the picture any more.
        std::optional<SharedBody> body = pending->take();
        if (!body) return;
        auto decoded = ImageCodec::decodeWithin(*body->data, box.bounds(), imageScaleForKey(url));
        raiseToAtLeast(gauges->mostDecodeHeldBytes, decoded.heldBytes);
        // What this picture holds until the main thread gets to it: the body plus the pixels. A
        // body of 50,000 bytes with 768 rows of 4,096 bytes counts 3,195,728; after a failed
        // decode it is just the 50,000.
        const std::size_t waiting =
            size + (decoded.image ? std::size_t(decoded.image->bitmap().stride()) *
                                        std::size_t(decoded.image->pixelHeight())
                                  : 0);
        gauges->decodedWaiting.enter(waiting);
        // The body keeps its share until the main thread has handed it to the caches: a busy
        // main thread holds up new downloads rather than gather their bodies.
        RunLoop::main().post([weakState, weakTransfer, box, decoded, body = std::move(*body), gauges,
                              waiting]() mutable {
            // Comes before the early return, so that each enter() is matched by a leave() of the
            // same amount even when the transfer has gone.
            gauges->decodedWaiting.leave(waiting);
            auto state = weakState.lock();
            auto t = weakTransfer.lock();
            if (!state || !t) return;
            if (decoded.image) {
                state->finishTransfer(t, decoded.image, std::move(body), std::nullopt, box);
            } else {
                // Without a picture no request is held back for another decode: those that joined
                // during this one fail with it, whatever their box.
                state->finishTransfer(t, nullptr, {},
                                      imageError(kImageErrorUndecodable, "cannot read the picture: " + decoded.error));
            }
        });
    });
}

// Ends a transfer for the requests this result satisfies, and keeps it going for those that need a
// larger box. An error, or a missing picture, ends it for every request.
void ImageDownloader::State::finishTransfer(const std::shared_ptr<Transfer>& transfer, ImagePtr image, SharedBody body,
                                            std::optional<HttpError> error, ImageBox decodedFor) {
    // Refers into the by-value `body`, which keeps the bytes alive until the last completion has
    // returned.
    const std::shared_ptr<const std::string>& data = body.data;
    // The pointer is compared as well as the address: after a drop, the same address may be listed
    // again with a newer transfer, which a late result must not end.
    auto found = transfers.find(transfer->url);
    // A transfer that every request left is no longer listed: nobody waits for it.
    if (found == transfers.end() || found->second != transfer) return;
    // Moved to a local because completions may call back into the downloader while the list is
    // walked.
    auto requests = std::move(transfer->requests);
    transfer->requests.clear();
    if (image) {
        // A request that joined while the picture was decoded for a smaller box waits for its
        // own decode of the same bytes.
        auto larger = std::stable_partition(requests.begin(), requests.end(),
                                            [&](const Request& r) { return decodedFor.covers(r.box); });
        transfer->requests.assign(std::make_move_iterator(larger), std::make_move_iterator(requests.end()));
        requests.erase(larger, requests.end());
    }
    if (transfer->requests.empty()) {
        // Unlisted before the completions run, so that one asking for the same address again
        // starts a new transfer instead of joining this finished one.
        transfers.erase(found);
    } else {
        // Say one request wants a small box and a second joins with a larger one during the
        // decode. The first completes below; the transfer stays listed with the second and decodes
        // the same bytes again, without another download.
        transfer->decoding = false;
        decode(transfer, body);
    }
    // Every token is marked before the first completion runs, so a cancel() made inside a
    // completion cannot reach drop() for a request of this batch.
    for (auto& request : requests)
        if (auto token = request.token.lock()) token->markDone();
    for (auto& request : requests)
        if (request.completed) request.completed(image, data, error, true);
}

// Removes one request, and the whole transfer once no request is left. The local shared pointer
// keeps the transfer alive after it is unlisted.
void ImageDownloader::State::drop(const Token* token) {
    auto found = transfers.find(token->url());
    if (found == transfers.end()) return;
    auto transfer = found->second;
    auto& requests = transfer->requests;
    requests.erase(std::remove_if(requests.begin(), requests.end(), [&](const Request& r) { return r.id == token; }),
                   requests.end());
    // Others still wait, so the transfer goes on, with its priority unchanged even if the most
    // urgent request was the one that left.
    if (!requests.empty()) return;
    transfers.erase(found);
    // A worker that has not yet taken the body will find none and skip the decode.
    if (transfer->body) transfer->body->release();
    // A running transfer gives its slot back, and the next waiting one can start at once.
    if (transfer->operation) {
        transfer->operation->cancel();
        transfer->operation.reset();
        --running;
        startWaiting();
    } else {
        // A decoding transfer is not in this list, so for it the call removes nothing.
        waiting.remove(transfer);
    }
}

ImageDownloader& ImageDownloader::shared() {
    // Lives until exit, like every process-wide service.
    static auto* downloader = new ImageDownloader;
    return *downloader;
}

ImageDownloader::ImageDownloader() : state_(std::make_shared<State>()) {}

ImageDownloader::~ImageDownloader() { cancelAll(); }

std::shared_ptr<ImageDownloadToken> ImageDownloader::downloadImage(const std::string& url, ImageOptions options,
                                                                   Completion completed, Progress progress,
                                                                   ImageBox box) {
    auto token = std::make_shared<Token>(url, state_);
    if (!isLoadableImageURL(url)) {
        std::weak_ptr<Token> weakToken = token;
        // Posted rather than called, so the caller has its token first and can still cancel. If
        // the token was dropped instead, the completion runs all the same.
        RunLoop::main().post([weakToken, url, completed = std::move(completed)] {
            auto t = weakToken.lock();
            if (t && t->isCancelled()) return;
            if (t) t->markDone();
            if (completed) completed(nullptr, {}, imageError(kImageErrorBadURL, "not an http or https address: " + url), true);
        });
        return token;
    }
    // For an address not yet listed, operator[] inserts an empty pointer, which is how a new
    // transfer is recognised.
    auto& transfer = state_->transfers[url];
    bool isNew = !transfer;
    if (isNew) {
        transfer = std::make_shared<Transfer>();
        transfer->url = url;
        transfer->priority = priorityOf(options);
    }
    // A request may join while the picture is being decoded; finishTransfer() then checks whether
    // that decode covers its box.
    transfer->requests.push_back({token.get(), token, std::move(completed), std::move(progress), box});
    Priority wanted = priorityOf(options);
    if (isNew) {
        state_->enqueueWaiting(transfer);
    } else if (wanted > transfer->priority && !transfer->operation && !transfer->decoding) {
        // A more urgent request moves a waiting transfer forward.
        state_->waiting.remove(transfer);
        // Set before queuing, since enqueueWaiting() places the transfer by it. With A high and B,
        // C normal, a high request for C gives A, C, B.
        transfer->priority = wanted;
        state_->enqueueWaiting(transfer);
    }
    state_->startWaiting();
    return token;
}

// Ends everything without calling a completion. The tokens are marked, so a later cancel() on one
// returns at once.
void ImageDownloader::cancelAll() {
    // The map is emptied first, so that a late result no longer finds its transfer listed; the
    // local copy keeps the transfers alive through the loop.
    auto transfers = std::move(state_->transfers);
    state_->transfers.clear();
    state_->waiting.clear();
    for (auto& [url, transfer] : transfers) {
        for (auto& request : transfer->requests)
            if (auto token = request.token.lock()) token->markCancelled();
        if (transfer->body) transfer->body->release();
        if (transfer->operation) {
            transfer->operation->cancel();
            transfer->operation.reset();
            // No startWaiting() is needed after this, since the waiting list has been cleared.
            --state_->running;
        }
    }
}

ImageDownloader::StageFigures ImageDownloader::stageFigures() const {
    return {state_->bodies->inUse(), state_->bodies->mostInUse(), state_->gauges->waitingForDecode.figures(),
            state_->gauges->decodedWaiting.figures(), state_->gauges->mostDecodeHeldBytes.load()};
}

// Includes transfers whose picture is being decoded, which runningDownloadCount() leaves out.
std::size_t ImageDownloader::currentDownloadCount() const { return state_->transfers.size(); }

std::size_t ImageDownloader::runningDownloadCount() const { return state_->running; }

void ImageDownloader::setMaxConcurrentDownloads(int count) {
    // A higher limit starts waiting transfers right away; a lower one stops none, and new starts
    // hold off until enough have ended.
    state_->maxConcurrent = std::max(1, count);
    state_->startWaiting();
}

int ImageDownloader::maxConcurrentDownloads() const { return state_->maxConcurrent; }

void ImageDownloader::setTimeout(double seconds) { state_->timeout = seconds; }

double ImageDownloader::timeout() const { return state_->timeout; }

// Affects transfers started from now on; those running already have their headers.
void ImageDownloader::setHeaderValue(const std::string& name, const std::string& value) {
    if (value.empty()) {
        state_->headers.remove(name);
    } else {
        state_->headers.set(name, value);
    }
}

}  // namespace qvs
