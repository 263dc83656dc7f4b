#pragma once
// One HTTP request and, once it has run, its reply. An operation is made by an HttpClient
// (or directly for a full URL), dressed on the main thread (headers, body encoding, parts,
// handlers) and queued with HttpClient::enqueue(); what is set after that does not reach the
// transfer. It finishes on the main thread, where exactly one handler runs:
// - completion: the server answered with a status from 200 to 299;
// - error: the transfer failed (transport error) or the status is from 400 to 599;
// - other status: any other status (1xx, 3xx such as 304, 600 and above).
// A cancelled operation runs none of them. Handlers are dropped once one has run, so they may
// hold the operation without keeping it alive for ever.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/InputLimits.h"
#include "platform/net/BodyAllowance.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/UrlEncoding.h"

namespace qvs {

namespace detail {
struct TransferRequest;
struct TransferResult;
}  // namespace detail

// How parameters travel in the body of a POST, and the Content-Type every request carries
// (a GET too, although it has no body).
enum class BodyEncoding {
    UrlEncodedForm = 0,  // "application/x-www-form-urlencoded; charset=utf-8"
    Json = 1,            // "application/json; charset=utf-8"
};

// A part of a multipart body read from a file when the transfer starts.
struct HttpFilePart {
    std::string path;
    std::string field;
    std::string mimeType;  // "application/octet-stream" when none is given
};

// A part of a multipart body held in memory.
struct HttpDataPart {
    std::string bytes;
    std::string field;
    std::string mimeType;
    std::string fileName;  // may be empty: written as filename=""
};

class HttpOperation {
public:
    using Handler = std::function<void(HttpOperation&)>;
    using ErrorHandler = std::function<void(HttpOperation&, const HttpError&)>;
    using ProgressHandler = std::function<void(double fraction)>;  // 0 to 1, on the main thread
    // Reads a 2xx body as JSON. It runs on another thread: it holds nothing of the main thread's.
    // A body that holds more than the parser keeps of one reply sets `tooLarge`: the operation
    // then fails with kHttpErrorReplyTooLarge, whatever the parser gave.
    using ReplyParser = std::function<nlohmann::json(const std::string& body, bool& tooLarge)>;

    enum class State { Ready, Queued, Finished, Cancelled };

    static constexpr double kDefaultTimeout = 60;
    // The whole request, its wait for a free transfer included, may take this many times its
    // idle time-out: a reply that trickles in a byte at a time is never idle for long.
    static constexpr double kDeadlineFactor = 4;
    // A body that goes out adds to that the time it takes at a slow mobile uplink, so that an
    // upload that keeps moving is never cut; one that stops still ends at its idle time-out.
    static constexpr double kSlowUplinkBytesPerSecond = 16 * 1024;

    // `params` is a JSON object of strings, numbers and bools, or null for none. For GET, HEAD
    // and DELETE they become the query ("?" and the URL-encoded pairs, "&" when the URL
    // already has a query; nothing when there are none); for other methods, the body.
    HttpOperation(std::string url, const nlohmann::json& params, std::string method = "GET");
    ~HttpOperation();
    HttpOperation(const HttpOperation&) = delete;
    HttpOperation& operator=(const HttpOperation&) = delete;

    // The request.
    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    // GET or HEAD: reads what the server holds and changes nothing there.
    bool isRead() const;
    // The parameters as the text values they travel as, in key order.
    const FormFields& parameters() const { return fields_; }
    bool parametersInQuery() const;

    void setHeader(std::string_view name, std::string value);
    // Sets each field of `headers`, replacing fields of the same name.
    void addHeaders(const HttpHeaders& headers);
    const HttpHeaders& requestHeaders() const { return headers_; }

    // Seconds the transfer may stay idle (connecting, waiting for the reply, or between two
    // pieces of it) before it fails with a time-out. Zero or less: no limit.
    void setTimeout(double seconds) { timeout_ = seconds; }
    double timeout() const { return timeout_; }
    // Seconds from queueing to the end of the reply, on the main run loop's clock, after which
    // the request fails with a time-out however busy it is: kDeadlineFactor times the idle
    // time-out, and the outgoing body's size at kSlowUplinkBytesPerSecond (none without a
    // time-out).
    double deadline() const;
    // The bytes of the body that goes out: a form or JSON body, or the parts of a multipart
    // one (its files by their size on disk; a file that cannot be read counts nothing).
    std::size_t outgoingBodySize() const;

    void setBodyEncoding(BodyEncoding encoding) { encoding_ = encoding; }
    BodyEncoding bodyEncoding() const { return encoding_; }
    // The Content-Type that goes out: from the body encoding, or multipart/form-data with the
    // boundary once a part has been added. It replaces any Content-Type header set by hand.
    std::string contentType() const;
    // The body of a form or JSON request as it goes out (a multipart body is built when the
    // transfer starts, since its files are read then). Empty for GET, HEAD and DELETE.
    std::string body() const;

    // Multipart parts: once one is added the parameters become its text parts. Ignored for
    // GET, HEAD and DELETE. The file name of a file part is the last component of its path.
    void addFile(std::string path, std::string field, std::string mimeType = {});
    void addData(std::string bytes, std::string field, std::string mimeType = "application/octet-stream",
                 std::string fileName = "file");
    bool isMultipart() const { return !files_.empty() || !datas_.empty(); }
    const std::vector<HttpFilePart>& fileParts() const { return files_; }
    const std::vector<HttpDataPart>& dataParts() const { return datas_; }

    // Freezable: a non-GET request made while the host is unreachable is kept in the client's
    // frozen-request store (when it is switched on) and sent again once the host is back.
    void setFreezable(bool freezable) { freezable_ = freezable; }
    bool isFreezable() const { return freezable_; }
    // The client keeps no reply cache; the mark is kept for callers that ask.
    void setShouldNotCacheResponse(bool value) { shouldNotCache_ = value; }
    bool shouldNotCacheResponse() const { return shouldNotCache_; }

    // The body of a 2xx reply is appended to this file instead of being kept in memory; the
    // body of any other reply stays in memory, so an error page never lands in the file.
    void setOutputFile(std::string path) { outputFile_ = std::move(path); }
    const std::string& outputFile() const { return outputFile_; }
    // With an output file, also keep the 2xx body in memory for the reply readers below.
    void setKeepsOutputInMemory(bool keep) { keepsOutput_ = keep; }
    bool keepsOutputInMemory() const { return keepsOutput_; }
    // The most a body kept in memory may hold (limits::kMaxReplyBytes unless set). A longer
    // reply, or one that declares a longer length, stops there and reads as an empty body,
    // which no reply reader accepts: it fails as malformed. (A body going to an output file
    // and not kept in memory is not bound; one that is, fails with a transport error rather
    // than leave a cut-short file.)
    void setMaxBodySize(std::size_t bytes) { maxBodySize_ = bytes; }
    std::size_t maxBodySize() const { return maxBodySize_; }
    // Memory this body shares with other transfers' (nothing: only its own bound). A body that
    // would go past what the others leave is dropped as one over its bound is.
    void setSharedBodyAllowance(std::shared_ptr<BodyAllowance> allowance) { sharedAllowance_ = std::move(allowance); }
    // The body went over the bound and was dropped.
    bool bodyOverLimit() const { return bodyOverLimit_; }

    // Off: a redirect is the reply (3xx, to the other-status handler, with its Location and
    // the address it leads to, HttpResponse::redirectURL), so that the caller may decide
    // whether to follow it.
    void setFollowsRedirects(bool follows) { followsRedirects_ = follows; }
    bool followsRedirects() const { return followsRedirects_; }
    // Redirects are followed only to the request's own scheme, host and port unless this is on
    // (pictures, which may live on other hosts). A redirect not followed is the reply. Either
    // way no redirect reaches a loopback, private or link-local address unless the request's
    // own host is of that kind.
    void setFollowsRedirectsToOtherHosts(bool follows) { redirectsToOtherHosts_ = follows; }
    bool followsRedirectsToOtherHosts() const { return redirectsToOtherHosts_; }
    // For a caller that follows redirects itself: this request is a redirect of one made to
    // `url`, and is held to the address rule above as if the client had followed it from there.
    void setRedirectedFrom(std::string url) { redirectedFrom_ = std::move(url); }
    const std::string& redirectedFrom() const { return redirectedFrom_; }
    void setUploadProgressHandler(ProgressHandler handler) { uploadProgress_ = std::move(handler); }
    void setDownloadProgressHandler(ProgressHandler handler) { downloadProgress_ = std::move(handler); }
    void setCompletionHandler(Handler handler) { completion_ = std::move(handler); }
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    void setOtherStatusHandler(Handler handler) { otherStatus_ = std::move(handler); }
    // A 2xx body is parsed by this off the main thread, once it is in and before the operation
    // finishes, so that a large reply never holds up the screen; parsedReply() hands the result
    // over, and the body it parsed is then let go (responseData() is empty). The operations of a
    // client still finish in the order their transfers ended. The parsed document is freed off
    // the main thread, whoever lets it go last.
    void setReplyParser(ReplyParser parser) { replyParser_ = std::move(parser); }

    // Life.
    State state() const { return state_; }
    bool isFinished() const { return state_ == State::Finished; }
    bool isCancelled() const { return state_ == State::Cancelled; }
    // Stops the transfer; no handler runs afterwards. Main thread only.
    void cancel();

    // The reply, once finished.
    // The response head; null when no response arrived (a cut-short reply keeps its head).
    const HttpResponse* response() const { return response_ ? &*response_ : nullptr; }
    long statusCode() const { return response_ ? response_->statusCode : 0; }
    // The body as bytes.
    const std::string& responseData() const { return data_; }
    // The body taken out of the operation (responseData() is empty afterwards), with its part of
    // the shared allowance, which goes back once its new owner lets the body go.
    SharedBody takeResponseBody();
    // The body as UTF-8 text, converted from the charset the Content-Type names; bytes that do
    // not decode become U+FFFD.
    std::string responseString() const;
    // What the reply parser made of a 2xx body, shared, so that work leaving the main thread
    // may keep it without a copy; null without a parser or for a body it discarded.
    const std::shared_ptr<const nlohmann::json>& parsedReply() const { return parsedReply_; }
    // The error the error handler received.
    const std::optional<HttpError>& error() const { return error_; }

private:
    friend class HttpClient;

    detail::TransferRequest transferRequest() const;
    void finish(detail::TransferResult result);
    void reportProgress(bool upload, double fraction);
    void dropHandlers();

    std::string url_;
    std::string method_;
    FormFields fields_;
    std::string jsonBody_;
    HttpHeaders headers_;
    double timeout_ = kDefaultTimeout;
    BodyEncoding encoding_ = BodyEncoding::UrlEncodedForm;
    std::vector<HttpFilePart> files_;
    std::vector<HttpDataPart> datas_;
    std::string boundary_;
    bool freezable_ = false;
    bool shouldNotCache_ = false;
    std::string outputFile_;
    bool keepsOutput_ = false;
    bool followsRedirects_ = true;
    bool redirectsToOtherHosts_ = false;
    std::string redirectedFrom_;
    std::size_t maxBodySize_ = limits::kMaxReplyBytes;
    std::shared_ptr<BodyAllowance> sharedAllowance_;
    BodyShare bodyShare_;
    bool bodyOverLimit_ = false;

    ProgressHandler uploadProgress_, downloadProgress_;
    Handler completion_, otherStatus_;
    ErrorHandler errorHandler_;
    ReplyParser replyParser_;

    State state_ = State::Ready;
    std::function<void()> cancelHook_;  // set by the client that runs it
    // The task current when it was queued, held until it ends (BackgroundTask.h).
    BackgroundTask task_;
    std::optional<HttpResponse> response_;
    std::string data_;
    std::shared_ptr<const nlohmann::json> parsedReply_;
    std::optional<HttpError> error_;
};

}  // namespace qvs
