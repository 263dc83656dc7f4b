#pragma once
// The bounds of the session cookie kept from the server's "Set-Cookie" (see InputLimits.h):
// what of a reply's cookies may be kept, and whether a kept text may still go out.

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpHeaders.h"

namespace qvs {

class CookieBounds {
public:
    // The reply's "Set-Cookie" fields that fit, in order, joined with ", " as the combined field
    // reads (so a reply whose cookies all fit gives its combined field unchanged). A cookie
    // over a bound, and those past the count or the line's length, are dropped. Nothing when
    // the reply sets none or none fits.
    static std::optional<std::string> keptFrom(const HttpHeaders& replyHeaders);
    // Whether a kept cookie text may go out in a request.
    static bool fitsRequest(std::string_view cookie);
};

}  // namespace qvs
