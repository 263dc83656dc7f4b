#include "platform/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedDocument.h"
#include "platform/net/CurlOptions.h"
#include "platform/net/FrozenRequestStore.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/MultipartBody.h"
#include "platform/net/RedirectGuard.h"
#include "platform/net/ReplyBodyBudget.h"

namespace qvs {

namespace {

// The most a reply kept in memory may hold; a resent frozen request has no bound of its own.
std::size_t bodyBound(const detail::TransferRequest& request) {
    return request.maxBody ? request.maxBody : limits::kMaxReplyBytes;
}
// How long the transfer thread sleeps when nothing runs; queueing wakes it at once.
constexpr int kIdlePollMs = 60 * 1000;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// The caller's header fields for libcurl's list, without "Cookie" and "Authorization" when the
// request has been redirected away from its own origin.
curl_slist* headerList(const HttpHeaders& fields, bool withCredentials) {
    curl_slist* list = nullptr;
    bool hasExpect = false;
    for (const auto& [name, value] : fields) {
        if (HttpHeaders::namesEqual(name, "Expect")) hasExpect = true;
        if (!withCredentials && (HttpHeaders::namesEqual(name, "Cookie") || HttpHeaders::namesEqual(name, "Authorization")))
            continue;
        if (auto line = curlHeaderLine(name, value)) list = curl_slist_append(list, line->c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!hasExpect) list = curl_slist_append(list, "Expect:");
    return list;
}

HttpError transportError(long code, std::string text) {
    return HttpError{kHttpTransportErrorDomain, code, std::move(text), {}};
}

struct Endpoint {
    std::string scheme = "http";
    std::string authority;  // host[:port] as given
    std::string host;       // bare host
};

Endpoint parseHostName(const std::string& hostName) {
    Endpoint endpoint;
    std::string rest = hostName;
    std::size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string::npos) {
        endpoint.scheme = rest.substr(0, schemeEnd);
        rest = rest.substr(schemeEnd + 3);
    }
    rest = rest.substr(0, rest.find('/'));
    endpoint.authority = rest;
    if (!rest.empty() && rest.front() == '[') {
        std::size_t close = rest.find(']');
        endpoint.host = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        endpoint.host = rest.substr(0, rest.find(':'));
    }
    return endpoint;
}

}  // namespace

// One result's hold on its way from the transfer thread to the main thread (with the reply
// parser, or waiting for a busy main thread): its transfer's slot among the client's results
// held, which keeps a new transfer from starting in its place, and its body's claim on the reply
// budget, both given back when the result reaches the main thread (or is dropped on the way). A
// hostile server's 8 MB replies come faster than one thread parses them: without the slots, the
// bodies waiting for the parser (and the parsed replies waiting for the main thread) would pile
// up behind the transfers started in their place. Copies share the hold: the tasks that carry it
// are copyable functions.
class HttpResultHold {
public:
    HttpResultHold() = default;
    HttpResultHold(std::shared_ptr<std::atomic<int>> slots, std::unique_ptr<ReplyBodyBudget::Claim> bodyClaim)
        : held_(std::make_shared<SlotAndClaim>(std::move(slots), std::move(bodyClaim))) {}
    void release() { held_.reset(); }

private:
    struct SlotAndClaim {
        SlotAndClaim(std::shared_ptr<std::atomic<int>> taken, std::unique_ptr<ReplyBodyBudget::Claim> claim)
            : slots(std::move(taken)), bodyClaim(std::move(claim)) {
            slots->fetch_add(1);
        }
        ~SlotAndClaim() { slots->fetch_sub(1); }
        SlotAndClaim(const SlotAndClaim&) = delete;
        SlotAndClaim& operator=(const SlotAndClaim&) = delete;
        std::shared_ptr<std::atomic<int>> slots;
        std::unique_ptr<ReplyBodyBudget::Claim> bodyClaim;
    };
    std::shared_ptr<SlotAndClaim> held_;
};

// One transfer on the client's thread. It never touches its HttpOperation: it knows it by id,
// and the main thread looks the operation up when a result arrives.
struct HttpClientTransfer {
    HttpClient::Impl* owner = nullptr;
    std::uint64_t id = 0;   // the operation's; 0 for a frozen request sent again, which has none
    std::uint64_t key = 0;  // in the client's map of running transfers
    detail::TransferRequest request;
    std::string frozenId;
    std::shared_ptr<FrozenRequestStore> store;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string failure;  // our own reason for stopping it (write errors)
    bool overLimit = false;  // stopped because the body went over its bound

    bool sawStatusLine = false;
    long status = 0;  // of the response now arriving
    std::string reasonPhrase;
    HttpHeaders replyHeaders;
    // The field now arriving, kept apart until its last folded line is in, so that each
    // continuation costs only its own length.
    std::optional<HttpHeaders::Field> field;
    std::optional<RedirectGuard> redirects;  // when redirects are followed or the request is one
    int redirectsFollowed = 0;
    std::string method;  // as it now goes out: a redirect may turn it into GET
    std::string replyBody;
    bool outputDecided = false;
    std::FILE* output = nullptr;

    double lastActivity = 0;
    curl_off_t lastUp = -1, lastDown = -1;
    double reportedUp = -1, reportedDown = -1;

    std::size_t allowanceTaken = 0;  // of request.sharedAllowance
    // The body kept in memory's claim on the process-wide reply budget (a body under a shared
    // allowance has that instead); it goes with the body to the main thread.
    std::unique_ptr<ReplyBodyBudget::Claim> arriving;
    // Waiting for room in that budget: libcurl holds the refused bytes and hands them again
    // once the client lets it go on. A paused transfer is not idle.
    bool paused = false;

    void endField() {
        if (field) replyHeaders.add(std::move(field->first), std::move(field->second));
        field.reset();
    }

    // Forgets the response that ended, a redirect being followed, before the next one arrives.
    void startNextResponse() {
        sawStatusLine = false;
        status = 0;
        reasonPhrase.clear();
        replyHeaders = HttpHeaders();
        field.reset();
        std::string().swap(replyBody);
        arriving.reset();
        paused = false;
        giveBackAllowance();
        outputDecided = false;
        lastActivity = steadySeconds();
        lastUp = lastDown = -1;
    }

    // Gives back what the body took of the shared allowance: when the transfer goes without a
    // body, or a redirect's body is dropped (a body that leaves for the main thread takes its
    // part with it).
    void giveBackAllowance() {
        if (request.sharedAllowance) request.sharedAllowance->giveBack(allowanceTaken);
        allowanceTaken = 0;
    }

    ~HttpClientTransfer() {
        giveBackAllowance();
        if (output) std::fclose(output);
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
    }
};

struct HttpClient::Impl : std::enable_shared_from_this<Impl> {
    Impl(std::string hostName, int port, std::string apiPath, HttpHeaders customHeaders);
    ~Impl();

    // Main thread.
    void start();
    void stop();
    void enqueue(const std::shared_ptr<HttpOperation>& operation);
    void cancelOperation(std::uint64_t id);
    void expire(std::uint64_t id);
    void dropDeadline(std::uint64_t id);
    void cancelWhere(const std::function<bool(const HttpOperation&)>& matches, bool alsoFrozenResends);
    void deliver(std::uint64_t id, detail::TransferResult result);
    void deliverProgress(std::uint64_t id, bool upload, double fraction);
    void onReachability(ReachabilityStatus status);
    void resendFrozen();

    // The transfer thread.
    void run();
    void begin(std::unique_ptr<HttpClientTransfer> transfer);
    void complete(HttpClientTransfer& transfer, CURLcode code);
    std::string redirectToFollow(HttpClientTransfer& transfer, CURLcode& code);
    void follow(HttpClientTransfer& transfer, const std::string& url);
    void remove(std::uint64_t id);
    void startWaiting();
    void resumePaused();
    int checkIdle();
    void postResult(HttpClientTransfer& transfer, detail::TransferResult result);
    void postParsedResult(std::uint64_t id, detail::TransferResult result, HttpOperation::ReplyParser parser,
                          HttpResultHold hold);
    void postProgress(HttpClientTransfer& transfer, bool upload, curl_off_t now, curl_off_t total);
    void loadFrozen(const std::shared_ptr<FrozenRequestStore>& store);

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
    static int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
    static curl_socket_t onOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address);
    static int onPrerequest(void* user, char* primaryIp, char* localIp, int primaryPort, int localPort);

    // Settings, fixed at construction.
    std::string hostName;
    Endpoint endpoint;
    int port;
    std::string apiPath;
    HttpHeaders customHeaders;

    // Main thread only.
    std::unordered_map<std::uint64_t, std::shared_ptr<HttpOperation>> inFlight;
    struct Deadline {
        RunLoop::TimerId timer;
        double at;  // on the main run loop's clock
    };
    std::unordered_map<std::uint64_t, Deadline> deadlines;  // of operations in flight
    bool wifiOnly = false;
    ReachabilityStatus status = ReachabilityStatus::NotReachable;
    bool statusReported = false;
    ReachabilityHandler reachabilityHandler;
    std::shared_ptr<FrozenRequestStore> frozenStore;
    ReachabilityMonitor::Token watchToken = 0;

    // Handed to the transfer thread under the mutex.
    struct Command {
        enum Kind { Start, Cancel, CancelAll, LoadFrozen } kind;
        std::unique_ptr<HttpClientTransfer> transfer;
        // Cancel: every id in one command, so that the thread never starts a waiting transfer
        // in the gap between two cancels.
        std::vector<std::uint64_t> ids;
        std::shared_ptr<FrozenRequestStore> store;
    };
    std::mutex mutex;
    std::deque<Command> commands;
    bool stopping = false;
    void send(Command command);

    // The transfer thread.only.
    CURLM* multi = nullptr;
    std::thread thread;
    std::map<std::uint64_t, std::unique_ptr<HttpClientTransfer>> active;  // by HttpClientTransfer::key
    std::deque<std::unique_ptr<HttpClientTransfer>> waiting;
    std::set<std::string> frozenInFlight;
    std::uint64_t nextResendKey = std::uint64_t(1) << 63;  // keys of resends in `active`, apart from operation ids

    // Results of this client still with the reply parsers. While there are any, every result
    // goes that way too, behind them, so that none finishes before one that ended earlier.
    // Shared with those tasks, which may outlive the client.
    std::shared_ptr<std::atomic<int>> resultsBeingParsed = std::make_shared<std::atomic<int>>(0);
    // Results on their way to the main thread, each in its transfer's slot (HttpResultHold).
    // Shared with the tasks and posts that carry them.
    std::shared_ptr<std::atomic<int>> resultsHeld = std::make_shared<std::atomic<int>>(0);
    // Lets the transfer thread start a waiting transfer once a held result has arrived.
    void resultArrived(HttpResultHold& hold);
};

namespace {

// One thread parses the replies of every client, one at a time: results leave it in the order
// they came. It lives until exit, as the clients may; at exit a reply no one waits for any
// more is not parsed.
WorkQueue& replyParsers() {
    static auto* queue = [] {
        auto* parsers = new WorkQueue(1);
        parsers->stopAtExit(false);
        return parsers;
    }();
    return *queue;
}

// The room the body needs for `length` more bytes: what it has while they fit; at its first bytes,
// the whole body as long as the reply says it is, within its bound (grown by doubling instead, a
// reply of nearly 8 MB would be copied twice over on its way and end in a block of twice its
// size, several replies at a time); otherwise twice what it has, within its bound.
// The reply budget counts none of this room, only the bytes written into it: a block's pages are
// backed by memory only as they are first written (fresh pages from the kernel, which a block of
// megabytes gets, are mapped on first touch), so a body holds what it received, whatever it
// reserved for the rest; and a block that reuses pages freed earlier adds nothing that was not
// resident already. A head that announces 8 MB and sends 64 bytes so holds 64 bytes.
std::size_t roomFor(const HttpClientTransfer& transfer, std::size_t length) {
    const std::string& body = transfer.replyBody;
    const std::size_t needed = body.size() + length;
    if (needed <= body.capacity()) return body.capacity();
    const std::size_t bound = bodyBound(transfer.request);
    std::size_t room = std::max(needed, std::min(bound, 2 * body.capacity()));
    curl_off_t announced = -1;
    if (body.empty() && curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0)
        room = std::max(room, std::min(static_cast<std::size_t>(announced), bound));
    return room;
}

bool isSuccess(const detail::TransferResult& result) {
    return !result.error && result.response && result.response->statusCode >= 200 &&
           result.response->statusCode <= 299;
}

// Both live until exit: clients owned by other process-wide objects may still be destroyed
// during static destruction, after these would have been.
std::mutex& registryMutex = *new std::mutex;
std::set<HttpClient::Impl*>& registry() {
    static auto* clients = new std::set<HttpClient::Impl*>;
    return *clients;
}

// Operation ids count across every client, in the order the operations were queued (main
// thread only).
std::uint64_t lastOperationId = 0;

// Every client alive now, kept alive while the caller walks them; a client being destroyed is
// left out (it can no longer be shared).
std::vector<std::shared_ptr<HttpClient::Impl>> liveClients() {
    std::vector<std::shared_ptr<HttpClient::Impl>> clients;
    std::lock_guard lock(registryMutex);
    for (HttpClient::Impl* client : registry())
        if (auto alive = client->weak_from_this().lock()) clients.push_back(std::move(alive));
    return clients;
}

// The bodies kept in memory that every client receives, together. Bytes coming back while a
// transfer waits for room wake every client, each of which tries its own paused transfers; a
// client leaves the registry before its transfer thread and its multi handle go. It lives until
// exit: results carrying their parts may outlive every client.
ReplyBodyBudget& arrivingBodies() {
    static auto* budget = new ReplyBodyBudget(limits::kMaxReplyBytesArriving, [] {
        std::lock_guard lock(registryMutex);
        for (HttpClient::Impl* client : registry()) curl_multi_wakeup(client->multi);
    });
    return *budget;
}

}  // namespace

HttpClient::Impl::Impl(std::string hostName_, int port_, std::string apiPath_, HttpHeaders customHeaders_)
    : hostName(std::move(hostName_)),
      endpoint(parseHostName(hostName)),
      port(port_),
      apiPath(std::move(apiPath_)),
      customHeaders(std::move(customHeaders_)) {}

HttpClient::Impl::~Impl() = default;

void HttpClient::Impl::start() {
    initCurlOnce();
    RunLoop::main();  // binds the main loop to this (the main) thread before any worker posts to it
    status = probeInterfaces(endpoint.host);
    multi = curl_multi_init();
    thread = std::thread([this] { run(); });
    {
        std::lock_guard lock(registryMutex);
        registry().insert(this);
    }
    if (!endpoint.host.empty()) {
        std::weak_ptr<Impl> weak = shared_from_this();
        watchToken = ReachabilityMonitor::shared().watch(endpoint.host, [weak](ReachabilityStatus reported) {
            RunLoop::main().post([weak, reported] {
                if (auto self = weak.lock()) self->onReachability(reported);
            });
        });
    }
}

void HttpClient::Impl::stop() {
    if (watchToken) ReachabilityMonitor::shared().unwatch(watchToken);
    {
        std::lock_guard lock(registryMutex);
        registry().erase(this);
    }
    auto operations = std::move(inFlight);
    inFlight.clear();
    for (const auto& [id, deadline] : deadlines) RunLoop::main().cancel(deadline.timer);
    deadlines.clear();
    for (auto& [id, operation] : operations) {
        operation->cancelHook_ = nullptr;
        operation->cancel();
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
    for (auto& [id, transfer] : active) curl_multi_remove_handle(multi, transfer->easy);
    active.clear();
    waiting.clear();
    curl_multi_cleanup(multi);
    multi = nullptr;
}

void HttpClient::Impl::send(Command command) {
    {
        std::lock_guard lock(mutex);
        commands.push_back(std::move(command));
    }
    curl_multi_wakeup(multi);
}

void HttpClient::Impl::enqueue(const std::shared_ptr<HttpOperation>& operation) {
    if (!operation || operation->state_ != HttpOperation::State::Ready) return;
    std::uint64_t id = ++lastOperationId;
    operation->state_ = HttpOperation::State::Queued;
    operation->task_ = BackgroundTask::current();
    std::weak_ptr<Impl> weak = shared_from_this();
    operation->cancelHook_ = [weak, id] {
        if (auto self = weak.lock()) self->cancelOperation(id);
    };
    inFlight.emplace(id, operation);

    if (wifiOnly && status != ReachabilityStatus::ReachableViaWiFi) {
        detail::TransferResult result;
        result.error = transportError(kHttpErrorNotOnWifi, "The request needs Wi-Fi and the host is not reached over Wi-Fi.");
        RunLoop::main().post([weak, id, result = std::move(result)]() mutable {
            if (auto self = weak.lock()) self->deliver(id, std::move(result));
        });
        return;
    }

    if (double deadline = operation->deadline(); deadline > 0) {
        deadlines[id] = {RunLoop::main().postDelayed(deadline,
                                                     [weak, id] {
                                                         if (auto self = weak.lock()) self->expire(id);
                                                     }),
                         RunLoop::main().now() + deadline};
    }
    auto transfer = std::make_unique<HttpClientTransfer>();
    transfer->id = id;
    transfer->request = operation->transferRequest();
    if (frozenStore && operation->isFreezable() && operation->method() != "GET" &&
        status == ReachabilityStatus::NotReachable)
        transfer->store = frozenStore;  // the transfer thread keeps a copy before sending
    send(Command{Command::Start, std::move(transfer), {}, nullptr});
}

void HttpClient::Impl::cancelOperation(std::uint64_t id) {
    auto found = inFlight.find(id);
    if (found == inFlight.end()) return;
    auto keep = std::move(found->second);  // released when this returns, not while erasing
    inFlight.erase(found);
    dropDeadline(id);
    send(Command{Command::Cancel, nullptr, {id}, nullptr});
}

// The deadline passed, waiting or running: the transfer stops and the operation fails as one
// idle too long does.
void HttpClient::Impl::expire(std::uint64_t id) {
    deadlines.erase(id);
    if (!inFlight.count(id)) return;
    send(Command{Command::Cancel, nullptr, {id}, nullptr});
    detail::TransferResult result;
    result.error = transportError(CURLE_OPERATION_TIMEDOUT, "The request took longer than its deadline.");
    deliver(id, std::move(result));
}

void HttpClient::Impl::dropDeadline(std::uint64_t id) {
    auto found = deadlines.find(id);
    if (found == deadlines.end()) return;
    RunLoop::main().cancel(found->second.timer);
    deadlines.erase(found);
}

void HttpClient::Impl::cancelWhere(const std::function<bool(const HttpOperation&)>& matches, bool alsoFrozenResends) {
    std::vector<std::shared_ptr<HttpOperation>> cancelled;
    std::vector<std::uint64_t> ids;
    for (auto it = inFlight.begin(); it != inFlight.end();) {
        if (matches(*it->second)) {
            ids.push_back(it->first);
            dropDeadline(it->first);
            cancelled.push_back(std::move(it->second));
            it = inFlight.erase(it);
        } else {
            ++it;
        }
    }
    if (alsoFrozenResends) send(Command{Command::CancelAll, nullptr, {}, nullptr});
    else if (!ids.empty()) send(Command{Command::Cancel, nullptr, std::move(ids), nullptr});
    for (auto& operation : cancelled) {
        operation->cancelHook_ = nullptr;  // the transfer thread has been told already
        operation->cancel();
    }
}

void HttpClient::Impl::deliver(std::uint64_t id, detail::TransferResult result) {
    auto found = inFlight.find(id);
    if (found == inFlight.end()) return;  // cancelled meanwhile
    auto operation = std::move(found->second);
    inFlight.erase(found);
    dropDeadline(id);
    operation->finish(std::move(result));
}

void HttpClient::Impl::deliverProgress(std::uint64_t id, bool upload, double fraction) {
    auto found = inFlight.find(id);
    if (found == inFlight.end()) return;
    auto operation = found->second;
    operation->reportProgress(upload, fraction);
}

void HttpClient::Impl::onReachability(ReachabilityStatus reported) {
    auto keep = shared_from_this();  // the handler may destroy the client
    bool wasUnreachable = !statusReported || status == ReachabilityStatus::NotReachable;
    status = reported;
    statusReported = true;
    if (frozenStore && wasUnreachable && reported != ReachabilityStatus::NotReachable) resendFrozen();
    if (reachabilityHandler) {
        auto handler = reachabilityHandler;
        handler(reported);
    }
}

void HttpClient::Impl::resendFrozen() { send(Command{Command::LoadFrozen, nullptr, {}, frozenStore}); }

// ---- The transfer thread ----

void HttpClient::Impl::run() {
    for (;;) {
        std::deque<Command> pending;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            pending.swap(commands);
        }
        for (auto& command : pending) {
            switch (command.kind) {
                case Command::Start:
                    waiting.push_back(std::move(command.transfer));
                    break;
                case Command::Cancel:
                    for (std::uint64_t id : command.ids) remove(id);
                    break;
                case Command::CancelAll:
                    waiting.clear();
                    while (!active.empty()) remove(active.begin()->first);
                    frozenInFlight.clear();
                    break;
                case Command::LoadFrozen:
                    loadFrozen(command.store);
                    break;
            }
        }
        startWaiting();
        resumePaused();

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            HttpClientTransfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer) complete(*transfer, message->data.result);
        }
        int waitMs = checkIdle();
        startWaiting();
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
}

void HttpClient::Impl::startWaiting() {
    // A result held on its way keeps its slot; its body's bytes count in the reply budget, which
    // bounds them across clients.
    while (!waiting.empty() &&
           active.size() + std::size_t(resultsHeld->load()) < static_cast<std::size_t>(kMaxConcurrentTransfers)) {
        auto transfer = std::move(waiting.front());
        waiting.pop_front();
        begin(std::move(transfer));
    }
}

// Lets the paused transfers go on once bytes or the right to pass the bound have come back since
// they were refused, or the body past the bound has stalled; each that still finds no room pauses
// again as libcurl hands it the same bytes.
void HttpClient::Impl::resumePaused() {
    const double now = steadySeconds();
    for (auto& [key, transfer] : active) {
        if (!transfer->paused || !transfer->arriving || !transfer->arriving->mayRetry(now)) continue;
        transfer->paused = false;
        transfer->lastActivity = steadySeconds();  // its idle time starts again
        curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
    }
}

void HttpClient::Impl::remove(std::uint64_t id) {
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if ((*it)->id == id) {
            waiting.erase(it);
            return;
        }
    }
    auto found = active.find(id);
    if (found == active.end()) return;
    curl_multi_remove_handle(multi, found->second->easy);
    frozenInFlight.erase(found->second->frozenId);
    active.erase(found);
}

void HttpClient::Impl::loadFrozen(const std::shared_ptr<FrozenRequestStore>& store) {
    for (auto& frozen : store->load(endpoint.host)) {
        if (!frozenInFlight.insert(frozen.id).second) continue;
        auto transfer = std::make_unique<HttpClientTransfer>();
        transfer->request.url = frozen.url;
        transfer->request.method = frozen.method;
        transfer->request.headers = frozen.headers;
        transfer->request.body = frozen.body;
        transfer->request.timeout = frozen.timeout;
        transfer->frozenId = frozen.id;
        transfer->store = store;
        waiting.push_back(std::move(transfer));
    }
}

void HttpClient::Impl::begin(std::unique_ptr<HttpClientTransfer> owned) {
    HttpClientTransfer& transfer = *owned;
    const auto& request = transfer.request;
    transfer.lastActivity = steadySeconds();

    if (request.multipart) {
        MultipartBody body(request.boundary);
        for (const auto& [name, value] : request.fields) body.addField(name, value);
        for (const auto& file : request.files) {
            auto bytes = readWholeFile(file.path);
            if (!bytes) {
                detail::TransferResult result;
                result.error = transportError(CURLE_READ_ERROR, "Could not read the file to upload: " + file.path);
                postResult(transfer, std::move(result));
                return;
            }
            body.addFile(file.field, std::filesystem::path(file.path).filename().string(), file.mimeType, *bytes);
        }
        for (const auto& data : request.datas) body.addFile(data.field, data.fileName, data.mimeType, data.bytes);
        transfer.body = body.finish();
    } else {
        transfer.body = request.body;
    }

    // A fresh request that is to be kept while the host is away.
    if (transfer.store && transfer.frozenId.empty()) {
        FrozenRequest frozen{{}, endpoint.host, request.url, request.method, request.headers, transfer.body,
                             request.timeout};
        transfer.frozenId = transfer.store->save(frozen);
        if (!transfer.frozenId.empty()) frozenInFlight.insert(transfer.frozenId);
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        detail::TransferResult result;
        result.error = transportError(CURLE_FAILED_INIT, "Could not start the transfer.");
        postResult(transfer, std::move(result));
        return;
    }
    transfer.easy = easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    applyCommonCurlOptions(easy, request.url, transfer.errorText);
    // Redirects are followed here, each to the address libcurl reads from the reply and only
    // after the guard has judged exactly that address.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    if (request.followsRedirects || !request.redirectedFrom.empty())
        transfer.redirects.emplace(request.url, request.redirectsToOtherHosts, request.redirectedFrom);
    transfer.method = request.method;
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Impl::onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::onPrerequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // A declared length over the bound stops the transfer before any of the body arrives.
    if (request.outputFile.empty() || request.keepsOutput)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bodyBound(request)));

    transfer.headerList = headerList(request.headers, true);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method == "POST") curl_easy_setopt(easy, CURLOPT_POST, 1L);
        else curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || !transfer.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
        }
    }

    transfer.owner = this;
    transfer.key = transfer.id ? transfer.id : nextResendKey++;
    active.emplace(transfer.key, std::move(owned));
    curl_multi_add_handle(multi, easy);
}

void HttpClient::Impl::complete(HttpClientTransfer& transfer, CURLcode code) {
    detail::TransferResult result;
    transfer.endField();
    if (std::string next = redirectToFollow(transfer, code); !next.empty()) return follow(transfer, next);
    if (transfer.sawStatusLine) {
        HttpResponse response;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        char* effectiveUrl = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
        response.url = effectiveUrl ? effectiveUrl : transfer.request.url;
        char* redirectUrl = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &redirectUrl);
        if (redirectUrl) response.redirectURL = redirectUrl;
        response.reasonPhrase = transfer.reasonPhrase;
        response.headers = std::move(transfer.replyHeaders);
        result.response = std::move(response);
    }
    // A body over its bound is dropped: the reply reads as empty, which its readers refuse as
    // malformed. Into a file it stays a failure, so that a cut-short file is never taken.
    bool overLimit = transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED;
    if (overLimit && transfer.sawStatusLine && transfer.request.outputFile.empty()) {
        result.bodyOverLimit = true;
        std::string().swap(transfer.replyBody);
        code = CURLE_OK;
    }
    if (code != CURLE_OK) {
        std::string text = !transfer.failure.empty() ? transfer.failure
                           : transfer.errorText[0] ? std::string(transfer.errorText)
                                                   : std::string(curl_easy_strerror(code));
        result.error = transportError(code, text);
    } else if (!transfer.sawStatusLine) {
        result.error = transportError(CURLE_GOT_NOTHING, "The server sent no reply.");
    }
    result.body = std::move(transfer.replyBody);
    if (transfer.output) {
        std::fclose(transfer.output);
        transfer.output = nullptr;
    }

    // The server has seen a kept request once it answers: it is not sent again.
    if (transfer.store && !transfer.frozenId.empty() && transfer.sawStatusLine) transfer.store->remove(transfer.frozenId);
    frozenInFlight.erase(transfer.frozenId);

    // The body keeps its part of a shared allowance until its owner lets it go: waiting for the
    // main thread (behind a reply's parse, a busy step) it still counts.
    if (transfer.request.sharedAllowance && !result.body.empty()) {
        result.bodyShare = BodyShare(transfer.request.sharedAllowance, transfer.allowanceTaken);
        transfer.allowanceTaken = 0;
    }
    transfer.giveBackAllowance();
    postResult(transfer, std::move(result));
    curl_multi_remove_handle(multi, transfer.easy);
    active.erase(transfer.key);  // destroys `transfer`
}

// The address a finished redirect leads to, as libcurl read it from the head (the one reading
// of duplicated, empty or oddly spelled Location fields that matters, since libcurl is what goes
// there), when the request follows redirects and the guard allows that very address. Empty when
// the response is the reply; past kMaxRedirects, `code` becomes the failure.
std::string HttpClient::Impl::redirectToFollow(HttpClientTransfer& transfer, CURLcode& code) {
    if (code != CURLE_OK || !transfer.sawStatusLine || !transfer.request.followsRedirects) return {};
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    char* target = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &target);
    if (!isRedirectStatus(status) || !target || !*target) return {};
    if (transfer.redirectsFollowed >= kMaxRedirects) {
        code = CURLE_TOO_MANY_REDIRECTS;
        transfer.failure = "The request was redirected too many times.";
        return {};
    }
    std::string next = target;
    return transfer.redirects->allowsRedirect(next) ? next : std::string();
}

// The same handle asks the next address (a kept connection to it is reused). As browsers do, a
// 303 asks it with GET, and so do a 301 or 302 that answered a POST; a 307 or 308 repeats the
// request, body and all. Credentials the caller set go only to the request's own origin.
void HttpClient::Impl::follow(HttpClientTransfer& transfer, const std::string& url) {
    CURL* easy = transfer.easy;
    curl_multi_remove_handle(multi, easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if ((status == 303 && transfer.method != "HEAD") || ((status == 301 || status == 302) && transfer.method == "POST")) {
        transfer.method = "GET";
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_slist* headers = headerList(transfer.request.headers, transfer.redirects->onOwnOrigin());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_slist_free_all(transfer.headerList);
    transfer.headerList = headers;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    ++transfer.redirectsFollowed;
    transfer.startNextResponse();
    curl_multi_add_handle(multi, easy);
}

void HttpClient::Impl::postResult(HttpClientTransfer& transfer, detail::TransferResult result) {
    if (!transfer.id) return;
    // A body let go on the way gives its bytes back now, with its claim.
    if (result.body.empty()) std::string().swap(result.body);
    if (!result.body.empty() && transfer.arriving) transfer.arriving->arrivedWhole();
    HttpResultHold hold(resultsHeld, result.body.empty() ? nullptr : std::move(transfer.arriving));
    auto parser = isSuccess(result) ? transfer.request.replyParser : nullptr;
    if (parser || *resultsBeingParsed > 0) {
        postParsedResult(transfer.id, std::move(result), std::move(parser), std::move(hold));
        return;
    }
    std::weak_ptr<Impl> weak = weak_from_this();
    std::uint64_t id = transfer.id;
    RunLoop::main().post([weak, id, result = std::move(result), hold = std::move(hold)]() mutable {
        if (auto self = weak.lock()) {
            self->resultArrived(hold);
            self->deliver(id, std::move(result));
        }
    });
}

// On the main thread.
void HttpClient::Impl::resultArrived(HttpResultHold& hold) {
    hold.release();
    if (multi) curl_multi_wakeup(multi);
}

// Through the parsers' thread, with or without a parse of its own.
void HttpClient::Impl::postParsedResult(std::uint64_t id, detail::TransferResult result,
                                        HttpOperation::ReplyParser parser, HttpResultHold hold) {
    ++*resultsBeingParsed;
    std::weak_ptr<Impl> weak = weak_from_this();
    replyParsers().async([weak, id, result = std::move(result), parser = std::move(parser),
                          pending = resultsBeingParsed, hold = std::move(hold)]() mutable {
        if (parser && !weak.expired()) {
            bool tooLarge = false;
            nlohmann::json parsed = parser(result.body, tooLarge);
            if (tooLarge) {
                // Nothing of it is handed over: the operation fails as a transfer does.
                result.error = transportError(kHttpErrorReplyTooLarge, "The reply holds more than the app reads of one.");
                std::string().swap(result.body);
            } else if (!parsed.is_discarded()) {
                result.parsedReply = shareDocument(std::move(parsed));
                // The parse stands for the body from here on. A hostile reply's body is megabytes
                // (escaped NULs are six bytes each), and parsed replies may wait for a busy main
                // thread several at a time: each waits without its body.
                std::string().swap(result.body);
            }
        }
        RunLoop::main().post([weak, id, result = std::move(result), hold = std::move(hold)]() mutable {
            if (auto self = weak.lock()) {
                self->resultArrived(hold);
                self->deliver(id, std::move(result));
            }
        });
        --*pending;  // after the post: a result that finds none pending may go straight
    });
}

void HttpClient::Impl::postProgress(HttpClientTransfer& transfer, bool upload, curl_off_t now, curl_off_t total) {
    if (total <= 0 || !transfer.id) return;
    double fraction = std::min(1.0, static_cast<double>(now) / static_cast<double>(total));
    double& reported = upload ? transfer.reportedUp : transfer.reportedDown;
    // Every whole per cent and the end: enough for a progress bar, few posts for a large body.
    if (fraction - reported < 0.01 && !(fraction >= 1.0 && reported < 1.0)) return;
    reported = fraction;
    std::weak_ptr<Impl> weak = weak_from_this();
    std::uint64_t id = transfer.id;
    RunLoop::main().post([weak, id, upload, fraction] {
        if (auto self = weak.lock()) self->deliverProgress(id, upload, fraction);
    });
}

// Ends the transfers idle past their time-out, and answers how long the thread may sleep: until
// the next time-out, or until a paused one may take the right to pass the reply budget's bound
// from a body that stalled. A paused transfer is not idle: it waits for room, until its deadline.
int HttpClient::Impl::checkIdle() {
    double now = steadySeconds();
    double nearest = kIdlePollMs / 1000.0;
    std::vector<HttpClientTransfer*> expired;
    for (auto& [key, transfer] : active) {
        if (transfer->paused) nearest = std::min(nearest, arrivingBodies().secondsUntilHandover(now));
        double limit = transfer->request.timeout;
        if (limit <= 0 || transfer->paused) continue;
        double left = transfer->lastActivity + limit - now;
        if (left <= 0) expired.push_back(transfer.get());
        else nearest = std::min(nearest, left);
    }
    for (HttpClientTransfer* transfer : expired) {
        transfer->failure = "The request timed out.";
        complete(*transfer, CURLE_OPERATION_TIMEDOUT);
    }
    return static_cast<int>(nearest * 1000) + 1;
}

std::size_t HttpClient::Impl::onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<HttpClientTransfer*>(user);
    std::size_t length = size * count;
    transfer.lastActivity = steadySeconds();
    std::string_view line(data, length);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or a 100 Continue): only the last one counts.
        transfer.sawStatusLine = true;
        transfer.replyHeaders = HttpHeaders();
        transfer.field.reset();
        std::string status = trim(line);
        std::size_t first = status.find(' ');
        std::size_t second = first == std::string::npos ? std::string::npos : status.find(' ', first + 1);
        transfer.status = first == std::string::npos ? 0 : std::atol(status.c_str() + first + 1);
        transfer.reasonPhrase = second == std::string::npos ? std::string() : status.substr(second + 1);
        return length;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        // An obsolete folded line continues the field now arriving.
        if (transfer.field) {
            transfer.field->second += ' ';
            transfer.field->second += trim(line);
        }
        return length;
    }
    transfer.endField();
    if (trim(line).empty()) return length;  // the end of a head
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return length;
    transfer.field.emplace(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    return length;
}

std::size_t HttpClient::Impl::onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<HttpClientTransfer*>(user);
    std::size_t length = size * count;
    transfer.lastActivity = steadySeconds();
    if (!transfer.request.outputFile.empty() && !transfer.outputDecided) {
        transfer.outputDecided = true;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status <= 299) {
            transfer.output = std::fopen(transfer.request.outputFile.c_str(), "ab");
            if (!transfer.output) {
                transfer.failure = "Could not open the file to save to: " + transfer.request.outputFile;
                return 0;
            }
        }
    }
    const bool kept = !transfer.output || transfer.request.keepsOutput;
    std::size_t room = 0;
    if (kept) {
        const auto& shared = transfer.request.sharedAllowance;
        if (transfer.replyBody.size() + length > bodyBound(transfer.request) || (shared && !shared->take(length))) {
            transfer.overLimit = true;
            transfer.failure = "The reply is too large.";
            return 0;
        }
        if (shared) {
            transfer.allowanceTaken += length;
        } else {
            // Before any of these bytes is written anywhere: refused, they come again.
            if (!transfer.arriving) transfer.arriving = std::make_unique<ReplyBodyBudget::Claim>(arrivingBodies());
            if (!transfer.arriving->add(length, transfer.lastActivity)) {
                transfer.paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
        }
        room = roomFor(transfer, length);
    }
    if (transfer.output && std::fwrite(data, 1, length, transfer.output) != length) {
        transfer.failure = "Could not write the file to save to: " + transfer.request.outputFile;
        return 0;
    }
    if (!kept) return length;
    if (room > transfer.replyBody.capacity()) {
        // A block of just that size: a string's own reserve may round it up to twice its last.
        std::string grown;
        grown.reserve(room);
        grown.append(transfer.replyBody);
        transfer.replyBody.swap(grown);
    }
    transfer.replyBody.append(data, length);
    return length;
}

int HttpClient::Impl::onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                                 curl_off_t ulNow) {
    auto& transfer = *static_cast<HttpClientTransfer*>(user);
    if (dlNow != transfer.lastDown || ulNow != transfer.lastUp) {
        transfer.lastActivity = steadySeconds();
        transfer.lastDown = dlNow;
        transfer.lastUp = ulNow;
    }
    if (transfer.request.reportsUpload) transfer.owner->postProgress(transfer, true, ulNow, ulTotal);
    if (transfer.request.reportsDownload) transfer.owner->postProgress(transfer, false, dlNow, dlTotal);
    return 0;
}

curl_socket_t HttpClient::Impl::onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto& transfer = *static_cast<HttpClientTransfer*>(user);
    if (transfer.redirects && !transfer.redirects->allowsAddress(addressScope(address->addr))) {
        transfer.failure = "The redirect leads to an address the app does not reach.";
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// A connection kept open from an earlier transfer opens no socket: its address is checked here,
// before the request goes out.
int HttpClient::Impl::onPrerequest(void* user, char* primaryIp, char*, int, int) {
    auto& transfer = *static_cast<HttpClientTransfer*>(user);
    if (!transfer.redirects) return CURL_PREREQFUNC_OK;
    auto scope = addressScopeOfLiteral(primaryIp ? primaryIp : "");
    if (transfer.redirects->allowsAddress(scope.value_or(AddressScope::Special))) return CURL_PREREQFUNC_OK;
    transfer.failure = "The redirect leads to an address the app does not reach.";
    return CURL_PREREQFUNC_ABORT;
}

// ---- HttpClient ----

HttpClient::HttpClient(std::string hostName, int port, std::string apiPath, HttpHeaders customHeaders)
    : impl_(std::make_shared<Impl>(std::move(hostName), port, std::move(apiPath), std::move(customHeaders))) {
    impl_->start();
}

HttpClient::~HttpClient() { impl_->stop(); }

const std::string& HttpClient::hostName() const { return impl_->hostName; }
const std::string& HttpClient::host() const { return impl_->endpoint.host; }
int HttpClient::port() const { return impl_->port; }
const std::string& HttpClient::apiPath() const { return impl_->apiPath; }
const HttpHeaders& HttpClient::customHeaders() const { return impl_->customHeaders; }

std::string HttpClient::baseURL() const {
    std::string url = impl_->endpoint.scheme + "://" + impl_->endpoint.authority;
    if (impl_->port != 0) url += ":" + std::to_string(impl_->port);
    if (!impl_->apiPath.empty()) url += "/" + impl_->apiPath;
    return url;
}

std::string HttpClient::urlForPath(const std::string& path) const {
    std::string url = baseURL();
    if (path == "/") return url;
    if (!path.empty() && path.front() == '/') return url + path;
    return url + "/" + path;
}

std::shared_ptr<HttpOperation> HttpClient::operationWithPath(const std::string& path, const nlohmann::json& params,
                                                             const std::string& method) const {
    return operationWithURL(urlForPath(path), params, method);
}

std::shared_ptr<HttpOperation> HttpClient::operationWithURL(const std::string& url, const nlohmann::json& params,
                                                            const std::string& method) const {
    auto operation = std::make_shared<HttpOperation>(url, params, method);
    operation->addHeaders(impl_->customHeaders);
    return operation;
}

void HttpClient::enqueue(const std::shared_ptr<HttpOperation>& operation) { impl_->enqueue(operation); }

std::size_t HttpClient::operationCount() const { return impl_->inFlight.size(); }

void HttpClient::cancelAllOperations() {
    impl_->cancelWhere([](const HttpOperation&) { return true; }, true);
}

void HttpClient::cancelOperationsWithURLContaining(const std::string& text) {
    for (auto& client : liveClients())
        client->cancelWhere([&](const HttpOperation& operation) { return operation.url().find(text) != std::string::npos; },
                            false);
}

std::size_t HttpClient::operationsInFlight() {
    std::size_t count = 0;
    for (const auto& client : liveClients()) count += client->inFlight.size();
    return count;
}

std::size_t HttpClient::writesInFlight() {
    std::size_t count = 0;
    for (const auto& client : liveClients())
        for (const auto& [id, operation] : client->inFlight) count += operation->isRead() ? 0 : 1;
    return count;
}

void HttpClient::stopReads() {
    // Those in flight now, of every client, each kept alive: a failure handler may queue more
    // (which run on), or make or destroy a client.
    std::vector<std::pair<std::shared_ptr<Impl>, std::vector<std::uint64_t>>> stopped;
    for (auto& client : liveClients()) {
        std::vector<std::uint64_t> ids;
        for (const auto& [id, operation] : client->inFlight)
            if (operation->isRead() && !operation->task_) ids.push_back(id);
        if (ids.empty()) continue;
        std::sort(ids.begin(), ids.end());  // they fail in the order they were queued
        client->send(Impl::Command{Impl::Command::Cancel, nullptr, ids, nullptr});
        stopped.emplace_back(std::move(client), std::move(ids));
    }
    for (auto& [client, ids] : stopped)
        for (std::uint64_t id : ids) {
            detail::TransferResult result;
            result.error = transportError(kHttpErrorStopped, "The read was stopped as the app ends.");
            client->deliver(id, std::move(result));
        }
}

ReplyBodyBudget::Figures HttpClient::arrivingBodyFigures() { return arrivingBodies().figures(); }

double HttpClient::lastDeadline() {
    double last = 0;
    for (const auto& client : liveClients())
        for (const auto& [id, deadline] : client->deadlines) last = std::max(last, deadline.at);
    return last;
}

void HttpClient::setWifiOnly(bool wifiOnly) { impl_->wifiOnly = wifiOnly; }
bool HttpClient::isWifiOnly() const { return impl_->wifiOnly; }

ReachabilityStatus HttpClient::reachabilityStatus() const { return impl_->status; }
bool HttpClient::isReachable() const { return impl_->status != ReachabilityStatus::NotReachable; }
void HttpClient::setReachabilityHandler(ReachabilityHandler handler) { impl_->reachabilityHandler = std::move(handler); }

void HttpClient::useFrozenStore(const std::string& directory) {
    impl_->frozenStore = std::make_shared<FrozenRequestStore>(directory);
    if (impl_->statusReported && impl_->status != ReachabilityStatus::NotReachable) impl_->resendFrozen();
}

bool HttpClient::isFrozenStoreOn() const { return impl_->frozenStore != nullptr; }

}  // namespace qvs
