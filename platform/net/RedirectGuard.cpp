/*
 * Checks the hops of one transfer twice: allowsRedirect judges the URL a redirect names, and
 * allowsAddress judges the address about to be connected to. An accepted redirect moves the
 * current URL, host and origin flag on, and later redirects and address checks start from them.
 * The request's own origin is fixed at construction, while its address scope may be learnt at the
 * first connection to its own host.
 */
#include "platform/net/RedirectGuard.h"

#include <memory>

#include <curl/curl.h>

#include "platform/net/HttpHeaders.h"

namespace qvs {

namespace {

struct UrlHandleFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleFree>;

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

}  // namespace

RedirectGuard::RedirectGuard(const std::string& url, bool toOtherHosts, const std::string& redirectedFrom)
    : current_(redirectedFrom.empty() ? url : redirectedFrom), own_(originOf(current_, {})), toOtherHosts_(toOtherHosts) {
    if (own_) {
        currentHost_ = own_->host;
        ownScope_ = addressScopeOfLiteral(own_->host);
        if (!ownScope_ && HttpHeaders::namesEqual(own_->host, "localhost")) ownScope_ = AddressScope::Loopback;
    }
    if (redirectedFrom.empty()) return;
    // Reached from there by a redirect its caller took: to any host, under the address rule.
    auto here = originOf(url, {});
    currentHost_ = here ? here->host : std::string();
    onOwnOrigin_ = here && own_ && sameOrigin(*here, *own_);
    current_ = url;
}

bool RedirectGuard::sameOrigin(const Origin& a, const Origin& b) {
    return HttpHeaders::namesEqual(a.scheme, b.scheme) && HttpHeaders::namesEqual(a.host, b.host) && a.port == b.port;
}

// Resolved the way libcurl resolves a Location it follows, with its own URL parser.
std::optional<RedirectGuard::Origin> RedirectGuard::originOf(const std::string& base, std::string_view location) {
    UrlHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return std::nullopt;
    // Setting a relative URL on a handle that already holds one resolves it: z against the path
    // /x/y gives /x/z.
    if (!location.empty() && curl_url_set(handle.get(), CURLUPART_URL, std::string(location).c_str(),
                                          CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK)
        return std::nullopt;
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    auto host = part(handle.get(), CURLUPART_HOST);
    // Asking for the default makes an http address without a port equal to one that names port 80.
    auto port = part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    auto url = part(handle.get(), CURLUPART_URL);
    if (!scheme || !host || !port || !url) return std::nullopt;
    return Origin{*scheme, *host, *port, *url};
}

bool RedirectGuard::allowsRedirect(std::string_view location) {
    if (!own_) return false;
    auto target = originOf(current_, location);
    if (!target) return false;
    bool own = sameOrigin(*target, *own_);
    if (!own && !toOtherHosts_) return false;
    // Changed only once accepted, so a refused redirect leaves the guard where it was.
    current_ = target->url;
    currentHost_ = target->host;
    onOwnOrigin_ = own;
    return true;
}

bool RedirectGuard::onOwnHost() const { return own_ && HttpHeaders::namesEqual(currentHost_, own_->host); }

bool RedirectGuard::allowsAddress(AddressScope scope) {
    if (onOwnHost()) {
        if (!ownScope_) ownScope_ = scope;
        return true;
    }
    // With an own scope of Loopback, another host may be reached at loopback or public addresses
    // and at no others.
    return scope == AddressScope::Public || (ownScope_ && scope == *ownScope_);
}

}  // namespace qvs
