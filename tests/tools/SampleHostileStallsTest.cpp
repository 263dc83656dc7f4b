// The hostile mode's stalled replies, read off the socket as the server writes them: three at a
// time declare 8 MB and send 64 bytes, then a byte every ten seconds; the next read of those paths
// is answered as usual until one of them ends, and then stalls in its place.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RunLoopPump.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleHostileStalls.h"

using qvs::sample::SampleHostileStalls;

namespace {

// One connection to the server: a request sent, its head and as much of its body as asked read.
class Exchange {
public:
    Exchange(int port, const std::string& path) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        timeval bound{static_cast<long>(qvs::test::kHangGuardSeconds), 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
        std::size_t end;
        while ((end = read_.find("\r\n\r\n")) == std::string::npos)
            if (!readMore()) return;
        head_ = read_.substr(0, end + 4);
        read_.erase(0, end + 4);
    }
    ~Exchange() { ::close(fd_); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    const std::string& head() const { return head_; }
    bool stalls() const {
        return head_.find("Content-Length: " + std::to_string(SampleHostileStalls::kDeclaredBytes) + "\r\n") !=
               std::string::npos;
    }
    // The body's first `count` bytes (fewer when the connection ends first).
    std::string body(std::size_t count) {
        while (read_.size() < count && readMore()) {
        }
        return read_.substr(0, count);
    }

private:
    bool readMore() {
        char buffer[65536];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        read_.append(buffer, std::size_t(got));
        return true;
    }

    int fd_;
    std::string head_, read_;
};

class SampleHostileStallsTest : public qvs::test::SampleServerFixture {
protected:
    void adjustOptions(qvs::sample::SampleOptions& options) override {
        options.hostile = true;
        options.hostileStalls = true;
    }
};

TEST_F(SampleHostileStallsTest, ThreeReadsAtATimeStallAndTheNextTakesTheFreedPlace) {
    const std::string path = "/api/my/message/num";
    ASSERT_TRUE(SampleHostileStalls::isStalledPath("GET", path));
    std::vector<std::unique_ptr<Exchange>> stalled;
    for (std::size_t i = 0; i < SampleHostileStalls::kInFlight; ++i) {
        stalled.push_back(std::make_unique<Exchange>(server->port(), path));
        SCOPED_TRACE(stalled.back()->head());
        ASSERT_EQ(stalled.back()->head().rfind("HTTP/1.1 200", 0), 0u);
        EXPECT_TRUE(stalled.back()->stalls());
        const std::string first = stalled.back()->body(SampleHostileStalls::kFirstBytes);
        EXPECT_EQ(first.size(), SampleHostileStalls::kFirstBytes);
        EXPECT_EQ(first.rfind("{\"code\":", 0), 0u) << "the reply's own first bytes: " << first;
    }
    {
        Exchange fourth(server->port(), path);
        EXPECT_EQ(fourth.head().rfind("HTTP/1.1 200", 0), 0u);
        EXPECT_FALSE(fourth.stalls()) << fourth.head();
    }
    EXPECT_EQ(stalled.front()->body(SampleHostileStalls::kFirstBytes + 1).substr(SampleHostileStalls::kFirstBytes), " ")
        << "a byte after ten seconds";

    // A client that leaves frees its stall's place for the next read.
    stalled.front().reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(qvs::test::kHangGuardSeconds);
    std::unique_ptr<Exchange> next;
    while (std::chrono::steady_clock::now() < until) {
        next = std::make_unique<Exchange>(server->port(), path);
        if (next->stalls()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a pause between tries
    }
    ASSERT_TRUE(next && next->stalls());
}

}  // namespace
