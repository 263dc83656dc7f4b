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
};

}  // namespace qvs
