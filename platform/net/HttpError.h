#pragma once
// What an HttpOperation's error handler receives: a transport failure (the transfer could not
// be made or finished; code is libcurl's CURLcode) or an HTTP status from 400 to 599 (code is
// the status; details are the response's header fields).

#include <string>

#include "platform/net/HttpHeaders.h"

namespace qvs {

// The transfer failed: code is a libcurl CURLcode (7 could not connect, 28 timed out,
// 18 reply cut short, ...) or one of the codes below.
inline constexpr char kHttpTransportErrorDomain[] = "qvs.net.transport";
// The server answered with a status from 400 to 599: code is the status.
inline constexpr char kHttpStatusErrorDomain[] = "qvs.net.http";

// Transport codes of our own, beyond libcurl's range.
inline constexpr long kHttpErrorNotOnWifi = 1001;       // Wi-Fi-only mode and the host is not reached over Wi-Fi
inline constexpr long kHttpErrorStopped = 1002;         // a read stopped as the app ends (HttpClient::stopReads)
inline constexpr long kHttpErrorReplyTooLarge = 1003;  // a 2xx body holds more than its reply parser keeps of one

struct HttpError {
    std::string domain;
    long code = 0;
    std::string description;  // readable text
    HttpHeaders details;      // status errors: the response's header fields

    bool isTransport() const { return domain == kHttpTransportErrorDomain; }
    bool isStatus() const { return domain == kHttpStatusErrorDomain; }
};

}  // namespace qvs
