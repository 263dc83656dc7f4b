#pragma once
// Internal to platform/net: what an HttpOperation hands its client's transfer thread when it
// is queued (a copy, so the thread never touches the operation), and what comes back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpError.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/UrlEncoding.h"

namespace qvs::detail {

struct TransferRequest {
    std::string url;
    std::string method;
    HttpHeaders headers;  // Content-Type included
    std::string body;     // a form or JSON body; empty when multipart
    bool multipart = false;
    std::string boundary;
    FormFields fields;  // the text parts of a multipart body
    std::vector<HttpFilePart> files;
    std::vector<HttpDataPart> datas;
    double timeout = HttpOperation::kDefaultTimeout;
    std::string outputFile;
    bool keepsOutput = false;  // the body written to outputFile is also kept in memory
    bool followsRedirects = true;
    bool redirectsToOtherHosts = false;
    std::string redirectedFrom;  // where the caller's own chain of redirects began; empty when none
    std::size_t maxBody = 0;   // the most a body kept in memory may hold
    std::shared_ptr<BodyAllowance> sharedAllowance;  // what it shares with other bodies, if anything
    bool reportsUpload = false;
    bool reportsDownload = false;
    HttpOperation::ReplyParser replyParser;  // run off the main thread on a 2xx body
};

struct TransferResult {
    std::optional<HttpResponse> response;
    std::string body;
    std::optional<HttpError> error;
    bool bodyOverLimit = false;  // the body went over maxBody and was dropped
    BodyShare bodyShare;  // the body's part of its shared allowance, given back with the body
    std::shared_ptr<const nlohmann::json> parsedReply;  // what the reply parser made of the body
};

}  // namespace qvs::detail
