#pragma once
// Where one transfer's redirects may lead. A redirect stays on the request's own scheme, host
// and port unless other hosts are allowed; and once a redirect has left the request's own host,
// no connection goes to a loopback, private or link-local address unless the request's own host
// is of that kind (a name counts by the address it was reached at). Addresses are checked as
// the connection is about to be made, so names that resolve to such addresses count as literal
// ones do. Used on the transfer thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/AddressScope.h"

namespace qvs {

class RedirectGuard {
public:
    // For a request to `url`; `redirectedFrom`, when given, is where a chain of redirects that
    // its caller follows itself began: the request's own host is that one's, and `url` is
    // reached as a redirect from it.
    RedirectGuard(const std::string& url, bool toOtherHosts, const std::string& redirectedFrom = {});

    // The address a redirect leads to (as libcurl reads it from the reply, or relative to the
    // URL now being fetched): whether it may be followed. When it may, it becomes the URL now
    // being fetched.
    bool allowsRedirect(std::string_view location);
    // Whether the URL now being fetched may be reached at an address of this scope.
    bool allowsAddress(AddressScope scope);
    // Whether the URL now being fetched has the request's own scheme, host and port.
    bool onOwnOrigin() const { return onOwnOrigin_; }

private:
    struct Origin {
        std::string scheme;
        std::string host;
        std::string port;
        std::string url;  // the whole URL, resolved
    };
    static std::optional<Origin> originOf(const std::string& base, std::string_view location);
    static bool sameOrigin(const Origin& a, const Origin& b);
    bool onOwnHost() const;

    std::string current_;
    std::optional<Origin> own_;
    std::string currentHost_;
    std::optional<AddressScope> ownScope_;  // learnt from a literal host or the first connection
    bool toOtherHosts_;
    bool onOwnOrigin_ = true;
};

}  // namespace qvs
