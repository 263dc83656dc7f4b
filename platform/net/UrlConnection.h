#pragma once
// A streaming HTTP transfer of one request, told to a delegate piece by piece: the response
// head, each chunk of the body as it arrives, then the end or a transport failure. The
// transfer runs on a thread of its own; the delegate is called on the run loop given at the
// start, which the caller spins (for a download that blocks its caller, a loop of its own).
// Any HTTP status is a response: only a transport failure fails the connection. Redirects are
// followed to any host, but to no loopback, private or link-local address unless the request's
// own host is one (that fails the connection before anything is sent there).

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/net/HttpError.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpResponse.h"

namespace qvs {

class RunLoop;
class UrlConnection;

class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(UrlConnection& connection, const HttpResponse& response) {}
    virtual void connectionDidReceiveData(UrlConnection& connection, std::string_view data) {}
    virtual void connectionDidFailWithError(UrlConnection& connection, const HttpError& error) {}
    virtual void connectionDidFinishLoading(UrlConnection& connection) {}
};

struct UrlRequest {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;
    // Seconds the transfer may stay idle before it fails with a time-out; zero or less: none.
    double timeout = 60;
};

class UrlConnection {
public:
    // Starts the transfer at once. The delegate must outlive the connection.
    UrlConnection(UrlRequest request, UrlConnectionDelegate* delegate, RunLoop& loop);
    // Cancels what still runs and waits for the transfer thread.
    ~UrlConnection();
    UrlConnection(const UrlConnection&) = delete;
    UrlConnection& operator=(const UrlConnection&) = delete;

    const UrlRequest& request() const { return request_; }
    // Stops the transfer; called on the loop's thread, no delegate call follows it.
    void cancel();

    struct State;

private:
    UrlRequest request_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace qvs
