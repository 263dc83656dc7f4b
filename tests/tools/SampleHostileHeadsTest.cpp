// The hostile mode's heads and slow replies, read off the socket as the server writes them:
// a head folded over thousands of lines, a 9,000-byte cookie, redirects away from the API host
// and a reply that trickles in. The server follows no redirect of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleHostileHeads.h"

using qvs::sample::SampleHostileHeads;

namespace {

class SampleHostileHeadsTest : public qvs::test::SampleServerFixture {
protected:
    void adjustOptions(qvs::sample::SampleOptions& options) override { options.hostile = true; }

    // The request's head as the server writes it, and `bodyBytes` of its body.
    std::string exchange(const std::string& method, const std::string& path, std::size_t bodyBytes = 0) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server->port()));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        timeval bound{30, 0};  // a hang guard
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        std::string head;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                  (method == "POST" ? "Content-Length: 0\r\n" : "") + "\r\n";
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            char buffer[65536];
            std::size_t end;
            while ((end = head.find("\r\n\r\n")) == std::string::npos || head.size() < end + 4 + bodyBytes) {
                ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                head.append(buffer, std::size_t(got));
            }
        }
        ::close(fd);
        return head;
    }
};

TEST_F(SampleHostileHeadsTest, HeadsAreFoldedOversizedOrRedirectedAway) {
    const std::string folded = exchange("GET", "/api/my/message/num");
    std::size_t continuations = 0;
    for (std::size_t at = 0; (at = folded.find("\r\n ", at)) != std::string::npos; at += 3) ++continuations;
    EXPECT_EQ(continuations, SampleHostileHeads::kFoldedLines);

    const std::string cookie = exchange("GET", "/api/like/gets");
    const std::size_t start = cookie.find("Set-Cookie: qvs_pad=");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(cookie.find("; Path=/", start) - (start + 12), SampleHostileHeads::kCookieBytes);

    const std::string metadata = exchange("GET", "/api/version");
    EXPECT_EQ(metadata.rfind("HTTP/1.1 302", 0), 0u);
    EXPECT_NE(metadata.find(std::string("Location: ") + SampleHostileHeads::kMetadataURL + "\r\n"), std::string::npos);

    const std::string away = exchange("POST", "/api/share");
    EXPECT_EQ(away.rfind("HTTP/1.1 307", 0), 0u);
    EXPECT_NE(away.find("Location: http://localhost:" + std::to_string(server->port()) + "/api/share\r\n"),
              std::string::npos);
}

TEST_F(SampleHostileHeadsTest, TheBannerReplyTricklesIn) {
    // The head at once, then a space every two seconds before the envelope.
    const std::string reply = exchange("GET", "/api/index/ad", 1);
    const std::size_t end = reply.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(reply.find("Content-Length: "), std::string::npos);
    EXPECT_EQ(reply.substr(end + 4, 1), " ");
    EXPECT_EQ(SampleHostileHeads::kindOf("GET", "/api/index/ad"), qvs::sample::SampleHostileHead::Drip);
}

}  // namespace
