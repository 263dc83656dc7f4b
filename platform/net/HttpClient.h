#pragma once
// The HTTP client over libcurl. A client is bound to one host; it builds operations for paths
// on that host (adding its own header fields, such as the User-Agent, to each), runs the
// transfers of queued operations on its own thread, several at once, and finishes them on the
// main run loop. It also watches whether its host can be reached (see Reachability.h).
// Create, use and destroy clients on the main thread. Destroying a client cancels what it
// still runs.
//
// Bytes on their way in, and the one bound that covers each:
// - One reply body kept in memory: its own bound (limits::kMaxReplyBytes unless the operation
//   sets another). Past it the transfer stops and the reply reads as empty.
// - The reply bodies kept in memory of every client together, from their first bytes until the
//   main thread has them (ReplyBodyBudget, limits::kMaxReplyBytesArriving; pictures apart). Past
//   it a transfer pauses until room comes back; a body's first bytes and one body at a time go on.
// - The pictures' bodies together, from their first bytes through their decodes until the caches
//   have them (BodyAllowance, limits::kMaxPictureBytesInFlight; see ImageDownloader.h). Past it
//   the picture fails as one over its own bound does.
// - The pictures handed to the image cache and not yet on disk (ImageCache::DiskWriteStats, the
//   same figure). Past it a picture is kept in memory only.
// A client's results on their way to the main thread (to the reply parser, then waiting for a
// busy main thread) each keep their transfer's slot of kMaxConcurrentTransfers: a count, not
// bytes, since their bodies count above; it bounds the parsed replies waiting, which may be many
// times their bodies' size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/Reachability.h"
#include "platform/net/ReplyBodyBudget.h"

namespace qvs {

class HttpClient {
public:
    using ReachabilityHandler = std::function<void(ReachabilityStatus)>;

    // How many transfers of one client run at once; the rest wait in order.
    static constexpr int kMaxConcurrentTransfers = 6;
    // How many redirects one request follows at most; the next one fails it.
    static constexpr int kMaxRedirects = 10;

    // `hostName` is a host ("api.example.com", which means http) or a host with a scheme and
    // maybe a port ("https://api.example.com", "http://127.0.0.1:8080"); empty for a client
    // that only runs operations made for full URLs. `port` 0 means none; `apiPath` empty
    // means none. `customHeaders` go with every operation the client makes.
    explicit HttpClient(std::string hostName = {}, int port = 0, std::string apiPath = {},
                        HttpHeaders customHeaders = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const std::string& hostName() const;
    // The bare host name, as reachability watches it ("127.0.0.1", "api.example.com").
    const std::string& host() const;
    int port() const;
    const std::string& apiPath() const;
    const HttpHeaders& customHeaders() const;
    // scheme://host[:port][/apiPath]
    std::string baseURL() const;
    // baseURL() and the path with exactly one "/" between: "/" alone adds nothing, a path
    // that starts with "/" is added as it is, any other gets a "/" before it.
    std::string urlForPath(const std::string& path) const;

    // An operation for a path on the host, with the client's header fields.
    std::shared_ptr<HttpOperation> operationWithPath(const std::string& path, const nlohmann::json& params,
                                                     const std::string& method = "GET") const;
    // An operation for a full URL, with the client's header fields.
    std::shared_ptr<HttpOperation> operationWithURL(const std::string& url, const nlohmann::json& params,
                                                    const std::string& method = "GET") const;

    // Queues the operation (once; a queued, finished or cancelled one is left alone). The
    // client holds it until it finishes or is cancelled. In Wi-Fi-only mode, when the host is
    // not reached over Wi-Fi, it fails at once (transport error kHttpErrorNotOnWifi).
    void enqueue(const std::shared_ptr<HttpOperation>& operation);
    // Operations queued or running.
    std::size_t operationCount() const;

    // Operations of every client queued or running (waiting for a transfer, connecting or
    // mid-transfer).
    static std::size_t operationsInFlight();
    // Those of them that are no reads (HttpOperation::isRead): what a person or the app sent,
    // which an app that is ending waits for.
    static std::size_t writesInFlight();
    // Stops every read in flight of every client that no BackgroundTask queued (pictures, lists,
    // pages: nobody waits for them once the app is ending); each fails at once with the transport
    // error kHttpErrorStopped, so that whoever keeps count of it hears of its end.
    static void stopReads();

    // The reply bodies kept in memory that every client receives together (pictures, under their
    // own allowance, apart), from their first bytes until the main thread has them: bytes received
    // now and at the most since the process started, and the transfers waiting for room.
    static ReplyBodyBudget::Figures arrivingBodyFigures();

    void cancelAllOperations();
    // Cancels the operations of every client whose URL contains `text`.
    static void cancelOperationsWithURLContaining(const std::string& text);
    // The time on the main run loop's clock (RunLoop::now) by which every operation in flight now,
    // of every client, has ended or failed at its deadline; 0 when none has a deadline. Main
    // thread only.
    static double lastDeadline();

    void setWifiOnly(bool wifiOnly);
    bool isWifiOnly() const;

    // The host's status as last probed: at first without a name lookup, then as the
    // reachability monitor reports.
    ReachabilityStatus reachabilityStatus() const;
    bool isReachable() const;
    // Called on the main thread with the monitor's first status for the host, then on each
    // change.
    void setReachabilityHandler(ReachabilityHandler handler);

    // Switches on the frozen-request store in `directory`: from now on a freezable non-GET
    // operation queued while the host is not reachable is sent as usual (and fails like any
    // other) and a copy is kept; kept copies are sent again, without handlers, when the host is
    // reachable (now, if it is), until the server answers them with any status.
    void useFrozenStore(const std::string& directory);
    bool isFrozenStoreOn() const;

    // Defined in HttpClient.cpp, where the transfer thread's pieces also name it.
    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace qvs
