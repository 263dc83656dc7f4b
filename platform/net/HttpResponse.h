#pragma once
// The response head of a finished (or cut short) transfer.

#include <string>

#include "platform/net/HttpHeaders.h"

namespace qvs {

struct HttpResponse {
    long statusCode = 0;
    std::string reasonPhrase;  // "OK", "Not Found", ... as the server wrote it
    std::string url;           // the URL that answered, after any redirects
    HttpHeaders headers;       // of the final response only
    // Of a redirect not followed: the absolute address it leads to, read from its head as
    // libcurl reads it (the first "Location" field that is not empty); empty when it leads
    // nowhere. Callers that follow redirects themselves go exactly there.
    std::string redirectURL;
};

// The statuses whose Location is followed.
inline bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace qvs
