/*
 * Runs one blocking libcurl transfer on its own thread and posts what it yields to a run loop. The
 * constructor fills the shared State and starts run(), whose libcurl callbacks work on that
 * thread: onHeader() gathers the head, onBody() posts the head once and then each chunk, and the
 * two connection callbacks judge addresses. After the transfer run() posts the end or the failure.
 * Everything for the delegate goes through deliver(), so the order of posting is the order of
 * events. The atomic cancelled flag is how the loop's side stops it all.
 */
#include "platform/net/UrlConnection.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include <curl/curl.h>
#include <sys/socket.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/AddressScope.h"
#include "platform/net/CurlOptions.h"
#include "platform/net/RedirectGuard.h"

namespace qvs {

// What the transfer thread and the posted events share; events outlive neither the delegate
// (cancel() runs before the connection goes) nor this state (they hold it).
struct UrlConnection::State {
    // These three are written in the constructor before the thread starts and not changed after,
    // so both threads read them without a lock.
    UrlConnectionDelegate* delegate = nullptr;
    UrlConnection* connection = nullptr;
    RunLoop* loop = nullptr;
    std::atomic<bool> cancelled{false};

    // Transfer thread only.
    CURL* easy = nullptr;
    HttpResponse head;
    bool sawStatusLine = false;
    // Set once the head has been posted, so later chunks and the end of the transfer do not post
    // it again.
    bool responded = false;
    char errorText[CURL_ERROR_SIZE] = {};
    std::optional<RedirectGuard> redirects;
    std::string refusal;  // why a connection was not opened
};

namespace {

std::string trimmed(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

using DelegateCall = std::function<void(UrlConnectionDelegate&, UrlConnection&)>;

// The flag is tested when the event runs, not when it is posted, so events already queued at the
// time of cancel() are dropped. Holding the State by shared pointer keeps that test possible after
// the connection is gone.
void deliver(const std::shared_ptr<UrlConnection::State>& state, DelegateCall event)
{
    state->loop->post([state, event = std::move(event)] {
        if (!state->cancelled && state->delegate && state->connection)
            event(*state->delegate, *state->connection);
    });
}

void deliverResponse(const std::shared_ptr<UrlConnection::State>& state)
{
    // Called for each chunk and again at the end, which covers a response without a body. Waiting
    // until then lets the heads of followed redirects be replaced first.
    if (state->responded || !state->sawStatusLine)
        return;
    state->responded = true;
    curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &state->head.statusCode);
    char* effective = nullptr;
    curl_easy_getinfo(state->easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective)
        state->head.url = effective;
    deliver(state, [head = state->head](UrlConnectionDelegate& d, UrlConnection& c) {
        d.connectionDidReceiveResponse(c, head);
    });
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& state = *static_cast<std::shared_ptr<UrlConnection::State>*>(user);
    std::size_t length = size * count;
    std::string_view line(data, length);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or a 100 Continue): only the last one counts.
        state->sawStatusLine = true;
        state->head.headers = HttpHeaders();
        std::string status = trimmed(line);
        // The reason is what follows the second space: "HTTP/1.1 404 Not Found" gives "Not Found",
        // while "HTTP/2 200" has no second space and gives an empty phrase.
        std::size_t first = status.find(' ');
        std::size_t second = first == std::string::npos ? std::string::npos : status.find(' ', first + 1);
        state->head.reasonPhrase = second == std::string::npos ? std::string() : status.substr(second + 1);
        return length;
    }
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        state->head.headers.add(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return length;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& state = *static_cast<std::shared_ptr<UrlConnection::State>*>(user);
    // Returning fewer bytes than were offered makes libcurl abort the transfer.
    if (state->cancelled)
        return 0;
    deliverResponse(state);
    deliver(state, [chunk = std::string(data, size * count)](UrlConnectionDelegate& d, UrlConnection& c) {
        d.connectionDidReceiveData(c, chunk);
    });
    return size * count;
}

// libcurl follows redirects here: the URL it is fetching now, after any it followed, is judged
// as it reads it, just before a connection for it is opened or reused.
bool allowsConnection(UrlConnection::State& state, AddressScope scope)
{
    char* fetching = nullptr;
    curl_easy_getinfo(state.easy, CURLINFO_EFFECTIVE_URL, &fetching);
    if (state.redirects->allowsRedirect(fetching ? fetching : "") && state.redirects->allowsAddress(scope))
        return true;
    state.refusal = "The redirect leads to an address the app does not reach.";
    return false;
}

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto& state = *static_cast<std::shared_ptr<UrlConnection::State>*>(user);
    if (!allowsConnection(*state, addressScope(address->addr)))
        return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Runs once a connection is ready and before the request is sent. A reused connection opens no
// socket and so skips onOpenSocket(); this check covers it.
int onPrerequest(void* user, char* primaryIp, char*, int, int)
{
    auto& state = *static_cast<std::shared_ptr<UrlConnection::State>*>(user);
    // An address that does not parse counts as Special rather than as a public one.
    auto scope = addressScopeOfLiteral(primaryIp ? primaryIp : "").value_or(AddressScope::Special);
    return allowsConnection(*state, scope) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// A non-zero result aborts the transfer. libcurl calls this also while no data flows, so a
// cancelled transfer ends without waiting for the next chunk.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& state = *static_cast<std::shared_ptr<UrlConnection::State>*>(user);
    return state->cancelled ? 1 : 0;
}

void run(std::shared_ptr<UrlConnection::State> state, UrlRequest request)
{
    CURL* easy = curl_easy_init();
    if (!easy) {
        deliver(state, [](UrlConnectionDelegate& d, UrlConnection& c) {
            d.connectionDidFailWithError(c, {kHttpTransportErrorDomain, CURLE_FAILED_INIT, "Could not start the transfer.", {}});
        });
        return;
    }
    state->easy = easy;
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (auto line = curlHeaderLine(name, value))
            headers = curl_slist_append(headers, line->c_str());
    }

    // libcurl keeps the pointer to errorText and writes to it during the transfer, so the buffer
    // lives in the State.
    applyCommonCurlOptions(easy, request.url, state->errorText);
    // A download may be redirected to another host, never onto the phone's own network.
    state->redirects.emplace(request.url, true);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &state);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onPrerequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &state);
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // A null method leaves libcurl its default, GET.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method == "GET" ? nullptr : request.method.c_str());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
    // onProgress() is called only with this set to 0.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (request.timeout > 0) {
        // Rounds up to whole seconds: 2.5 becomes 3.499 and then 3, and 0.2 becomes 1. Plain
        // truncation would turn 0.2 into 0, which libcurl does not take as a short limit.
        long seconds = static_cast<long>(request.timeout + 0.999);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, seconds);
        // Idle: less than one byte a second for that long.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    }

    CURLcode code = curl_easy_perform(easy);
    if (!state->cancelled) {
        if (code == CURLE_OK && state->sawStatusLine) {
            deliverResponse(state);
            deliver(state, [](UrlConnectionDelegate& d, UrlConnection& c) { d.connectionDidFinishLoading(c); });
        } else {
            // A transfer that ends well but brought no status line is reported as an empty reply.
            long errorCode = code == CURLE_OK ? static_cast<long>(CURLE_GOT_NOTHING) : static_cast<long>(code);
            // The refusal comes first because libcurl knows only that a callback stopped it; its
            // own detailed text is next, and the general text for the code is last.
            std::string text = !state->refusal.empty() ? state->refusal
                               : state->errorText[0] ? std::string(state->errorText)
                                                     : std::string(curl_easy_strerror(static_cast<CURLcode>(errorCode)));
            deliver(state, [error = HttpError{kHttpTransportErrorDomain, errorCode, text, {}}](
                               UrlConnectionDelegate& d, UrlConnection& c) { d.connectionDidFailWithError(c, error); });
        }
    }
    curl_slist_free_all(headers);
    // Queued events may keep the State longer than the handle, so the pointer is cleared before
    // the handle is freed.
    state->easy = nullptr;
    curl_easy_cleanup(easy);
}

}  // namespace

UrlConnection::UrlConnection(UrlRequest request, UrlConnectionDelegate* delegate, RunLoop& loop)
    : request_(std::move(request)), state_(std::make_shared<State>())
{
    initCurlOnce();
    state_->delegate = delegate;
    state_->connection = this;
    state_->loop = &loop;
    // Started last, since run() reads the State at once; it works on its own copy of the request.
    thread_ = std::thread(run, state_, request_);
}

UrlConnection::~UrlConnection()
{
    // Cancelling first keeps the join from waiting for the whole download, and a thread still
    // joinable at destruction would end the program.
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void UrlConnection::cancel()
{
    state_->cancelled = true;
}

}  // namespace qvs
