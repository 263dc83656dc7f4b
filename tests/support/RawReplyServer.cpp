/*
 * Sends programmed bytes over loopback exactly as given, so a reply need not be well-formed HTTP.
 * One background thread takes connections in turn, reads each request to its end, records its path
 * and writes the reply. The replies and recorded paths are shared with the test's thread under one
 * mutex, and a pipe wakes the server thread for shutdown.
 */
#include "tests/support/RawReplyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace qvs::test {

namespace {

// A request head larger than this is not one a test sends.
constexpr std::size_t kMaxHead = 64 * 1024;
// Seconds a connection may keep the server waiting for its request.
constexpr int kReadTimeoutMs = 5000;

// Appends what a single recv yields. False stands for a timeout, an error and the peer's close
// alike, and the caller then drops the connection.
bool readSome(int connection, std::string& into) {
    pollfd ready{connection, POLLIN, 0};
    if (poll(&ready, 1, kReadTimeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// Looks only after line ends, so the request line is skipped, and ignores the case of the name.
// Gives 0 when the header is absent.
std::size_t declaredLength(std::string_view head) {
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        constexpr std::string_view name = "content-length:";
        if (head.size() - at < name.size()) break;
        bool matches = true;
        for (std::size_t i = 0; i < name.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(head[at + i])) == name[i];
        // strtoul skips leading blanks and stops at the first non-digit, so the text after the
        // number does no harm.
        if (matches) return std::strtoul(std::string(head.substr(at + name.size(), 20)).c_str(), nullptr, 10);
    }
    return 0;
}

}  // namespace

RawReplyServer::RawReplyServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t length = sizeof address;
    // Port 0 let the system choose; this reads back its choice.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    // Started last, since serve() uses the listener and the pipe at once.
    thread_ = std::thread([this] { serve(); });
}

RawReplyServer::~RawReplyServer() {
    char stop = 1;
    // Without a pipe the write fails, and shutting down the listener ends the poll in serve()
    // instead.
    if (write(wake_[1], &stop, 1) != 1) shutdown(listener_, SHUT_RDWR);
    // Joined before the closes, because the thread still polls these descriptors.
    thread_.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

std::string RawReplyServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string RawReplyServer::url(const std::string& path) const { return baseURL() + path; }

void RawReplyServer::on(const std::string& path, std::string reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<std::string> RawReplyServer::requestedPaths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

void RawReplyServer::serve() {
    for (;;) {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) continue;
        if (waiting[1].revents != 0 || (waiting[0].revents & (POLLERR | POLLHUP))) return;
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        answer(connection);
        close(connection);
    }
}

// One request, one reply: the server closes the connection after it.
void RawReplyServer::answer(int connection) {
    std::string request;
    std::size_t headEnd;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos)
        if (request.size() > kMaxHead || !readSome(connection, request)) return;
    // Skips the four bytes of the blank line: a head ending at 50 with length 12 puts the body's
    // end at 66.
    const std::size_t bodyEnd = headEnd + 4 + declaredLength(std::string_view(request).substr(0, headEnd + 2));
    // The body is read even though it goes unused, as closing with unread bytes can reset the
    // connection and cost the client its reply.
    while (request.size() < bodyEnd)
        if (!readSome(connection, request)) return;

    // "GET /path?query HTTP/1.1"
    std::size_t pathStart = request.find(' ') + 1;
    // The query is cut off, so "/a?x=1" gets the reply programmed for "/a".
    std::size_t pathEnd = request.find_first_of(" ?", pathStart);
    std::string path = request.substr(pathStart, pathEnd - pathStart);
    std::string reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    {
        // The reply is copied under the lock and sent after it, so a slow client does not block
        // the test's calls.
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
        if (auto found = replies_.find(path); found != replies_.end()) reply = found->second;
    }
    for (std::size_t sent = 0; sent < reply.size();) {
        // May send only a part, hence the loop; MSG_NOSIGNAL turns a vanished client into an error
        // instead of a SIGPIPE.
        ssize_t wrote = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;
        sent += static_cast<std::size_t>(wrote);
    }
    shutdown(connection, SHUT_WR);
}

}  // namespace qvs::test
