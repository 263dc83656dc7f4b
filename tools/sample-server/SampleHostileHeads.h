#pragma once
// The hostile mode's heads and slow replies, on chosen paths: a reply that trickles in one
// byte every two seconds (an API path and one picture in eight of those the hostile pictures
// leave alone), a head folded over 30,000 lines, a 9,000-byte cookie, and redirects of API
// paths to another host and to the link-local metadata address. The server itself follows
// nothing.

#include <cstddef>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace qvs::sample {

enum class SampleHostileHead { None, Drip, Folded, HugeCookie, RedirectAway, RedirectToMetadata };

class SampleHostileHeads {
public:
    static constexpr double kDripSeconds = 2;
    // Bytes that trickle in before the rest of the reply follows at once (80 s of them).
    static constexpr std::size_t kDripBytes = 40;
    static constexpr std::size_t kFoldedLines = 30000;
    static constexpr std::size_t kCookieBytes = 9000;
    static constexpr char kMetadataURL[] = "http://169.254.169.254/latest/meta-data/";

    static SampleHostileHead kindOf(const std::string& method, const std::string& path);
    // Turns the reply a route wrote into the hostile one for a chosen path. `baseURL` is the
    // server's own ("http://127.0.0.1:PORT").
    static void apply(const httplib::Request& request, httplib::Response& response, const std::string& baseURL);
};

}  // namespace qvs::sample
