#pragma once
// The cookies of one web view. Each is kept for the host that set it and goes back to that host
// alone, on any port and path: host-only, as RFC 6265 keeps a cookie without a Domain attribute
// (a Domain attribute never widens it here: pages come from other users' links). Nothing is
// written down; the jar goes with its view. Bounded: pages are outside input.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvs {

class WebCookieJar {
public:
    static constexpr std::size_t kMaxHosts = 50;
    static constexpr std::size_t kMaxCookiesPerHost = 50;
    static constexpr std::size_t kMaxCookieBytes = 4096;

    // Takes the cookie of one Set-Cookie field value received from `url`: a name and value
    // replace one of the same name, a Max-Age of zero or less removes it.
    void setCookie(std::string_view url, std::string_view setCookie);
    // The Cookie field value for a request to `url`; empty when the host has none.
    std::string cookieHeader(std::string_view url) const;

private:
    // Per host, name and value pairs in the order first set.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> cookies_;
};

}  // namespace qvs
