/*
 * Keeps name and value pairs under the host that LinkAddress::host reads from an address, and
 * joins them again for requests to that host. setCookie checks the whole field before it touches
 * the map, so a field it refuses changes nothing. Both methods take the host the same way, which
 * is what makes a stored cookie findable.
 */
#include "platform/ui/web/WebCookieJar.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/net/LinkAddress.h"

namespace qvs {
namespace {

std::string_view cookieTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether the attributes after the pair say the cookie is already gone (Max-Age of zero or less).
bool expires(std::string_view attributes) {
    while (!attributes.empty()) {
        const std::size_t end = attributes.find(';');
        std::string_view attribute = cookieTrimmed(attributes.substr(0, end));
        attributes = end == std::string_view::npos ? std::string_view() : attributes.substr(end + 1);
        const std::size_t equals = attribute.find('=');
        if (equals == std::string_view::npos || !equalsIgnoringCase(cookieTrimmed(attribute.substr(0, equals)), "max-age"))
            continue;
        std::string value(cookieTrimmed(attribute.substr(equals + 1)));
        // "0", "000" and "-5" count as gone, "10" does not. The empty value is ruled out first
        // because all_of is true of an empty range.
        if (!value.empty() && (value[0] == '-' || std::all_of(value.begin(), value.end(), [](char c) { return c == '0'; })))
            return true;
    }
    return false;
}

}  // namespace

void WebCookieJar::setCookie(std::string_view url, std::string_view setCookie) {
    const std::string host = LinkAddress::host(url);
    if (host.empty() || setCookie.size() > kMaxCookieBytes) return;
    const std::size_t end = setCookie.find(';');
    const std::string_view pair = cookieTrimmed(setCookie.substr(0, end));
    // Cuts at the first "=", so "a=b=c" is the name "a" with the value "b=c".
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return;
    std::string name(cookieTrimmed(pair.substr(0, equals)));
    std::string value(cookieTrimmed(pair.substr(equals + 1)));
    if (name.empty()) return;
    const bool gone = end != std::string_view::npos && expires(setCookie.substr(end + 1));

    auto found = cookies_.find(host);
    if (found == cookies_.end()) {
        // Removing a cookie from an unknown host must not use up one of the kMaxHosts places.
        if (gone || cookies_.size() >= kMaxHosts) return;
        found = cookies_.emplace(host, std::vector<std::pair<std::string, std::string>>()).first;
    }
    auto& list = found->second;
    // Names are compared exactly, so "id" and "ID" are two cookies.
    auto same = std::ranges::find_if(list, [&](const auto& cookie) { return cookie.first == name; });
    if (gone) {
        if (same != list.end()) list.erase(same);
    } else if (same != list.end()) {
        // Replacing keeps the cookie's place in the list and works even when the list is full;
        // only a new name needs room.
        same->second = std::move(value);
    } else if (list.size() < kMaxCookiesPerHost) {
        list.emplace_back(std::move(name), std::move(value));
    }
}

std::string WebCookieJar::cookieHeader(std::string_view url) const {
    auto found = cookies_.find(LinkAddress::host(url));
    if (found == cookies_.end()) return {};
    std::string header;
    for (const auto& [name, value] : found->second) {
        // Names are never empty, so an empty header means the first pair: the result reads "a=1;
        // b=2".
        if (!header.empty()) header += "; ";
        header += name + "=" + value;
    }
    return header;
}

}  // namespace qvs
