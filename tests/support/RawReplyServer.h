#pragma once
// A loopback server that answers with bytes exactly as a test writes them, for replies no HTTP
// library would send: a head with a field twice, an empty one, or one spelled oddly
// ("Location :http://..."). It reads each request's head and the body its Content-Length
// declares, records the request's path, answers with the reply programmed for that path (a
// 404 otherwise) and closes the connection. It listens on a free port of 127.0.0.1 from
// construction to destruction.
//
//     RawReplyServer server;
//     server.on("/api/list", "HTTP/1.1 302 Found\r\nLocation:\r\nLocation: /x\r\n"
//                            "Content-Length: 0\r\nConnection: close\r\n\r\n");

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvs::test {

class RawReplyServer {
public:
    RawReplyServer();
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    int port() const { return port_; }
    std::string baseURL() const;  // "http://127.0.0.1:port"
    std::string url(const std::string& path) const;

    // The whole reply to any request for `path` (without its query): status line, head, the
    // blank line and the body, byte for byte.
    void on(const std::string& path, std::string reply);
    // The paths asked, in order.
    std::vector<std::string> requestedPaths() const;

private:
    void serve();
    void answer(int connection);

    int listener_ = -1;
    int wake_[2] = {-1, -1};  // a byte here stops serve()
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    std::vector<std::string> paths_;
};

}  // namespace qvs::test
