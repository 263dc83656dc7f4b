// GCC 12 warns falsely inside <regex> (libstdc++ bug 105562) at -O1.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "tests/support/FixtureServer.h"

#include <algorithm>
#include <chrono>
#include <list>
#include <mutex>
#include <stdexcept>

#include <httplib.h>
#include <sys/socket.h>

#include "platform/net/UrlEncoding.h"

namespace qvs::test {

// Leaves contentType at the struct's default; text() builds on this and replaces it.
FixtureReply FixtureReply::json(std::string body, int status) {
    FixtureReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FixtureReply FixtureReply::text(std::string body, int status) {
    FixtureReply reply = json(std::move(body), status);
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

FixtureReply FixtureReply::withStatus(int status) { return text({}, status); }

// Like the setters below, changes the reply in place and returns it so that calls chain.
FixtureReply& FixtureReply::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

FixtureReply& FixtureReply::after(double seconds) {
    delay = seconds;
    return *this;
}

// The wait comes in handle(), once the request is recorded and before any delay.
FixtureReply& FixtureReply::heldBy(const ReplyLatch& holder) {
    latch = holder;
    return *this;
}

// Takes effect only if no endless, dripping, stalling or declared-length mode is set: answer()
// tests those first.
FixtureReply& FixtureReply::cutShort() {
    closeMidReply = true;
    return *this;
}

// handle() then forgets the asked range, so the status stays as set and the body goes out uncut.
FixtureReply& FixtureReply::wholeBodyForRanges() {
    ignoreRanges = true;
    return *this;
}

FixtureReply& FixtureReply::repeatedForever() {
    endless = true;
    return *this;
}

// Zero counts as undeclared, since answer() looks for a length above 0.
FixtureReply& FixtureReply::declaringLength(std::size_t length) {
    declaredLength = length;
    return *this;
}

// The interval is in seconds per byte, and the body starts over at its end, so the reply does not
// finish by itself.
FixtureReply& FixtureReply::dripping(double interval) {
    dripInterval = interval;
    return *this;
}

// The latch, not the count, selects this mode: with 0 bytes the whole body waits behind it.
FixtureReply& FixtureReply::stallingAfter(std::size_t bytes, const ReplyLatch& holder) {
    stallAfter = bytes;
    stallLatch = holder;
    return *this;
}

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The first of several equal names wins. A missing name and an empty value both give an empty
// string; hasQuery() tells them apart for the query.
std::string firstValue(const Pairs& pairs, const std::string& name) {
    for (const auto& [key, value] : pairs)
        if (key == name) return value;
    return {};
}

}  // namespace

std::string RecordedRequest::query(const std::string& name) const { return firstValue(queryParams, name); }

bool RecordedRequest::hasQuery(const std::string& name) const {
    for (const auto& [key, value] : queryParams)
        if (key == name) return true;
    return false;
}

// Parsed from the body at each call. A multipart request fills parts and leaves the body empty.
std::vector<std::pair<std::string, std::string>> RecordedRequest::formParams() const {
    return qvs::parseUrlEncodedForm(body);
}

std::string RecordedRequest::formParam(const std::string& name) const { return firstValue(formParams(), name); }

// The pointer leads into this request's own parts, so a copy returned by request() must be kept in
// a variable while it is used.
const RecordedPart* RecordedRequest::part(const std::string& name) const {
    for (const auto& part : parts)
        if (part.name == name) return &part;
    return nullptr;
}

namespace {

// httplib listens with a backlog of 5: a burst of connections (several transfers at once, one
// request per connection) overflows it and the dropped SYN is only retried a second later.
class LoopbackServer : public httplib::Server {
public:
    // Calling listen() again on a listening socket changes its backlog. The socket must already be
    // bound, and as a protected member it is reachable only from a subclass.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

}  // namespace

FixtureServer::FixtureServer(int port) : server_(std::make_unique<LoopbackServer>()) {
    // httplib sends HEAD requests through the Get handlers too, so this also serves them.
    auto plain = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, nullptr);
    };
    // With a content reader httplib leaves the body unread, and handle() must take it in itself.
    auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) { handle(request, response, &reader); };
    // httplib gets one catch-all per method; the real routing is in replyFor(), so routes can be
    // added while the server runs.
    const std::string any = ".*";
    server_->Get(any, plain);
    server_->Options(any, plain);
    server_->Post(any, withBody);
    server_->Put(any, withBody);
    server_->Patch(any, withBody);
    server_->Delete(any, withBody);
    // One request per connection: stopping never waits for an idle kept-alive connection.
    server_->set_keep_alive_max_count(1);
    // A client that pauses a transfer (its body waiting for room) stops reading: the reply waits
    // for it as long as a test may hold one, not httplib's five seconds.
    server_->set_write_timeout(60, 0);

    // Port 0 lets the system choose a free port. A failed bind on either path has to leave port_
    // at 0 or below for the check that follows.
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else if (server_->bind_to_port("127.0.0.1", port)) {
        port_ = port;
    }
    if (port_ <= 0) throw std::runtime_error("FixtureServer: cannot listen on 127.0.0.1");
    // The cast holds because the constructor itself made a LoopbackServer.
    static_cast<LoopbackServer&>(*server_).widenBacklog();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the server runs: wait, so a server that served nothing still stops.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Everything a handler may be waiting on is let go before stop() and join(), because the listening
// thread ends only after its running handlers do. Otherwise destruction would last as long as the
// longest delay or latch.
FixtureServer::~FixtureServer() {
    std::vector<ReplyLatch> holding;
    {
        std::lock_guard lock(mutex_);
        // Setting the flag and taking the latches under one lock leaves no gap: a hold() that came
        // earlier has its latch in the list, and a later one sees the flag and returns.
        stopped_ = true;
        holding.swap(holding_);
    }
    stopping_.notify_all();
    for (const auto& latch : holding) latch.release();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string FixtureServer::hostPort() const { return host() + ":" + std::to_string(port_); }

std::string FixtureServer::baseURL() const { return "http://" + hostPort(); }

std::string FixtureServer::url(const std::string& path) const { return baseURL() + path; }

void FixtureServer::addRoute(std::string method, Match match, std::string path, Responder responder) {
    Route route{std::move(method), match, std::move(path), std::regex(), std::move(responder)};
    // Compiled before the lock is taken, so a malformed pattern throws in the caller and adds no
    // route.
    if (match == Match::Regex) route.pattern = std::regex(route.path);
    std::lock_guard lock(mutex_);
    routes_.push_back(std::move(route));
}

void FixtureServer::on(const std::string& method, const std::string& path, FixtureReply reply) {
    // Each request gets its own copy of the reply, so handle() can alter the status and headers
    // without touching the route.
    addRoute(method, Match::Exact, path, [reply](const RecordedRequest&) { return reply; });
}

void FixtureServer::on(const std::string& method, const std::string& path, Responder responder) {
    addRoute(method, Match::Exact, path, std::move(responder));
}

void FixtureServer::onPrefix(const std::string& method, const std::string& prefix, FixtureReply reply) {
    addRoute(method, Match::Prefix, prefix, [reply](const RecordedRequest&) { return reply; });
}

void FixtureServer::onPrefix(const std::string& method, const std::string& prefix, Responder responder) {
    addRoute(method, Match::Prefix, prefix, std::move(responder));
}

void FixtureServer::onRegex(const std::string& method, const std::string& pattern, FixtureReply reply) {
    addRoute(method, Match::Regex, pattern, [reply](const RecordedRequest&) { return reply; });
}

void FixtureServer::onRegex(const std::string& method, const std::string& pattern, Responder responder) {
    addRoute(method, Match::Regex, pattern, std::move(responder));
}

// Returns a copy, because server threads go on appending while the test reads.
std::vector<RecordedRequest> FixtureServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// An index past the end gives an empty request, so a test should check the count first where that
// matters.
RecordedRequest FixtureServer::request(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return index < requests_.size() ? requests_[index] : RecordedRequest{};
}

// Compares the path without its query and keeps the order of recording.
std::vector<RecordedRequest> FixtureServer::requestsTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> matching;
    for (const auto& request : requests_) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}

// The index counts only requests to this path: after /a, /b, /a, index 1 for /a is the third
// request recorded.
RecordedRequest FixtureServer::requestTo(const std::string& path, std::size_t index) const {
    auto matching = requestsTo(path);
    return index < matching.size() ? matching[index] : RecordedRequest{};
}

std::size_t FixtureServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

// Counts requests to every path since the last clearRequests() and returns false when the bound
// runs out. True means they were recorded, not that their replies have gone out.
bool FixtureServer::waitForRequests(std::size_t count, double boundSeconds) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::duration<double>(boundSeconds),
                             [&] { return requests_.size() >= count; });
}

void FixtureServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Searches from the newest route back, so a later route overrides an earlier one: after on("GET",
// "/a") and then onPrefix("GET", "/"), the prefix answers /a. No match gives a 404.
FixtureReply FixtureServer::replyFor(const RecordedRequest& request) const {
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        for (auto route = routes_.rbegin(); route != routes_.rend(); ++route) {
            bool methodMatches = route->method == "*" || route->method == request.method ||
                                 (request.method == "HEAD" && route->method == "GET");
            if (!methodMatches) continue;
            // A regex has to match the whole path: "/v1" does not match "/v1/x", though as a
            // prefix it would.
            bool pathMatches = route->match == Match::Exact    ? request.path == route->path
                               : route->match == Match::Prefix ? request.path.rfind(route->path, 0) == 0
                                                               : std::regex_match(request.path, route->pattern);
            if (pathMatches) {
                // Copied so that it runs after the lock is dropped: a responder may call
                // requests() or on() itself, and a slow one does not block other requests.
                responder = route->responder;
                break;
            }
        }
    }
    return responder ? responder(request) : FixtureReply::text("Not Found", 404);
}

// Runs on httplib's worker threads, several at once, so what it shares with the test is touched
// under mutex_.
void FixtureServer::handle(const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader* reader) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    // The target still has its escapes, so "/a?x=%20" records the raw query "x=%20" beside the
    // decoded parameters.
    std::size_t question = request.target.find('?');
    if (question != std::string::npos) recorded.rawQuery = request.target.substr(question + 1);
    recorded.queryParams = qvs::parseUrlEncodedForm(recorded.rawQuery);
    for (const auto& [name, value] : request.headers) {
        // httplib adds the peer's addresses as if they were headers.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
        recorded.headers.add(name, value);
    }
    if (reader && request.is_multipart_form_data()) {
        (*reader)(
            [&](const httplib::MultipartFormData& part) {
                // Opens a part with empty content; the second callback appends to the newest part,
                // since content may come in several pieces.
                recorded.parts.push_back({part.name, part.filename, part.content_type, {}});
                return true;
            },
            [&](const char* data, std::size_t length) {
                if (!recorded.parts.empty()) recorded.parts.back().content.append(data, length);
                return true;
            });
    } else if (reader) {
        (*reader)([&](const char* data, std::size_t length) {
            recorded.body.append(data, length);
            return true;
        });
    } else {
        recorded.body = request.body;
    }

    // The reply is chosen before the request is recorded: a responder that reads requests() does
    // not find the current one, and a test woken by waitForRequests() knows the responder has run.
    FixtureReply reply = replyFor(recorded);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
    }
    // Comes before the latch and the delay, so a test can wait for a request whose reply it is
    // holding.
    arrived_.notify_all();

    // The delay starts only after the latch opens, so a reply with both waits for one and then the
    // other.
    if (reply.latch) hold(*reply.latch);
    if (reply.delay > 0) pause(reply.delay);
    // httplib cuts the body to the asked range whatever the status says; the status follows.
    if (!request.ranges.empty()) {
        if (reply.ignoreRanges) {
            // httplib reads the ranges again after the handler returns, so clearing them here is
            // what makes it send the whole body.
            const_cast<httplib::Request&>(request).ranges.clear();
        } else if (reply.status == 200) {
            reply.status = 206;
            reply.header("Accept-Ranges", "bytes");
        }
    }
    answer(reply, response);
}

// True after the full time, false as soon as the server stops; the dripping reply uses the false
// to end its stream.
bool FixtureServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopped_; });
}

namespace {

// The latches replies of every server wait on now.
struct HeldReplies {
    // Guards the list across all servers. It is never taken together with a server's mutex_, so
    // the two have no lock order to keep.
    std::mutex mutex;
    std::list<ReplyLatch> latches;
};

HeldReplies& heldReplies() {
    static auto* held = new HeldReplies;  // never destroyed: servers of other threads may outlive statics
    return *held;
}

}  // namespace

std::size_t FixtureServer::repliesHeld() {
    HeldReplies& held = heldReplies();
    std::lock_guard lock(held.mutex);
    // A released latch stays listed until its thread wakes, but is no longer counted, so
    // replyComing() sees that reply as on its way at once. Two replies on one latch count as two.
    return std::count_if(held.latches.begin(), held.latches.end(),
                         [](const ReplyLatch& latch) { return !latch.released(); });
}

// Blocks the calling worker until the latch opens or the hang guard runs out. Used for whole
// replies and for the middle of a stalled body.
void FixtureServer::hold(const ReplyLatch& holder) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        holding_.push_back(holder);
    }
    HeldReplies& held = heldReplies();
    std::list<ReplyLatch>::iterator entry;
    {
        std::lock_guard lock(held.mutex);
        // List iterators stay valid while other threads insert and erase, so each waiter can later
        // remove exactly its own entry, even if the same latch is listed twice.
        entry = held.latches.insert(held.latches.end(), holder);
    }
    // The bound only guards against a test that never lets go.
    holder.wait(kHangGuardSeconds);
    std::lock_guard lock(held.mutex);
    held.latches.erase(entry);
}

// The modes are tested in a fixed order, and the first one set decides: endless, dripping,
// stalling, declared length, cut short, then the plain body.
void FixtureServer::answer(const FixtureReply& reply, httplib::Response& response) {
    response.status = reply.status;
    // Headers form a multimap, so a repeated name such as Set-Cookie is sent each time.
    for (const auto& [name, value] : reply.headers) response.headers.emplace(name, value);
    // These statuses have no body: a body sent anyway would be read as the start of the next
    // reply on a kept-alive connection.
    if (reply.status == 204 || reply.status == 304 || (reply.status >= 100 && reply.status < 200)) return;
    if (reply.endless) {
        // In blocks of 64 KB or more, so that the client meets its bound soon.
        std::string unit = reply.body.empty() ? std::string(" ") : reply.body;
        // Holds whole copies of the unit, so blocks join without a break: a 3-byte body is
        // repeated 21846 times, to 65538 bytes.
        std::string body;
        while (body.size() < 64 * 1024) body += unit;
        // The provider never reports the end, so httplib keeps calling it until a write fails or
        // the server stops.
        response.set_chunked_content_provider(reply.contentType, [body](std::size_t, httplib::DataSink& sink) {
            return sink.write(body.data(), body.size());
        });
        return;
    }
    if (reply.dripInterval > 0) {
        std::string body = reply.body.empty() ? std::string(" ") : reply.body;
        response.set_chunked_content_provider(
            reply.contentType, [this, body, interval = reply.dripInterval](std::size_t offset, httplib::DataSink& sink) {
                // The offset counts the bytes already sent: with the body "abc", offset 4 sends
                // "b". The first byte waits for the interval too.
                return pause(interval) && sink.write(&body[offset % body.size()], 1);
            });
        return;
    }
    if (reply.stallLatch) {
        // The provider runs after answer() has returned and the reply is gone, so it must own its
        // copies.
        std::string body = reply.body;
        std::size_t first = std::min(reply.stallAfter, body.size());
        response.set_content_provider(
            body.size(), reply.contentType,
            [this, body, first, latch = *reply.stallLatch](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // httplib calls again until the full length is out. With 10 bytes stalling after
                // 4, the first call sends 4, and the second, at offset 4, waits and sends 6. A
                // count at or past the end leaves nothing to hold.
                if (offset < first) return sink.write(body.data() + offset, first - offset);
                hold(latch);
                return sink.write(body.data() + offset, body.size() - offset);
            });
        return;
    }
    if (reply.declaredLength > 0) {
        std::string body = reply.body;
        response.set_content_provider(reply.declaredLength, reply.contentType,
                                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // With 100 declared and a body of 10, the client gets 10
                                          // bytes and then the connection ends, because returning
                                          // false stops the transfer.
                                          if (offset == 0 && !body.empty()) sink.write(body.data(), body.size());
                                          return false;
                                      });
        return;
    }
    if (!reply.closeMidReply) {
        response.set_content(reply.body, reply.contentType);
        return;
    }
    // The head promises the whole body; half of it goes out, then the connection drops.
    std::string body = reply.body;
    response.set_content_provider(body.size(), reply.contentType,
                                  [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // A body of 5 bytes promises 5 and sends 2; a body of 1 byte
                                      // sends only the head.
                                      if (offset == 0 && body.size() > 1) sink.write(body.data(), body.size() / 2);
                                      return false;
                                  });
}

}  // namespace qvs::test
