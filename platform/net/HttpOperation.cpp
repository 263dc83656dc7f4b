/*
 * Gathers a request's parameters, parts and settings, hands them to the transfer as one copied
 * TransferRequest, and turns the TransferResult that comes back into a single handler call. The
 * constructor settles the query at once, while the body and Content-Type are worked out when asked
 * for, from the encoding and parts set by then. finish() and cancel() are the two ways to end:
 * each moves the state on before anything else and drops the handlers, so whichever comes second
 * does nothing.
 */
#include "platform/net/HttpOperation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>
#include <unicode/ucnv.h>

#include "platform/net/HttpTransfer.h"
#include "platform/net/MultipartBody.h"

namespace qvs {

namespace {

// Wider than isRead(): DELETE also carries its parameters in the query, yet it is no read. The
// comparison is exact, so methods are given in capitals.
bool isQueryMethod(const std::string& method) { return method == "GET" || method == "HEAD" || method == "DELETE"; }

std::string lowercase(std::string text) {
    // Taking unsigned char matters: std::tolower is undefined for a negative char, which bytes
    // above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The charset parameter of a Content-Type value, lower-cased; empty when there is none.
std::string charsetOf(const std::string& contentType) {
    std::string lower = lowercase(contentType);
    std::size_t at = lower.find("charset=");
    if (at == std::string::npos) return {};
    // Skips the 8 characters of "charset=". From `text/html; charset="ISO-8859-1"; a=b` this
    // leaves `"iso-8859-1"; a=b`, then the cut at ";" and the removal of quotes give iso-8859-1.
    std::string charset = lower.substr(at + 8);
    charset = charset.substr(0, charset.find(';'));
    charset.erase(std::remove_if(charset.begin(), charset.end(), [](char c) { return c == '"' || c == ' ' || c == '\''; }),
                  charset.end());
    return charset;
}

// Converts with ICU; invalid input becomes U+FFFD. Nothing when ICU does not know the charset.
std::optional<std::string> convertToUtf8(const std::string& bytes, const char* charset) {
    if (bytes.empty()) return std::string();
    UErrorCode status = U_ZERO_ERROR;
    // The first call has no buffer and only measures, so an overflow status is the expected
    // outcome here and not a failure.
    int32_t length = ucnv_convert("UTF-8", charset, nullptr, 0, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    // ICU calls return at once when handed a failed status, so the overflow must be cleared before
    // the real conversion.
    status = U_ZERO_ERROR;
    ucnv_convert("UTF-8", charset, text.data(), length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // The buffer has no room for ICU's closing NUL; that gives a warning, which U_FAILURE does not
    // count.
    if (U_FAILURE(status)) return std::nullopt;
    return text;
}

}  // namespace

HttpOperation::HttpOperation(std::string url, const nlohmann::json& params, std::string method)
    : url_(std::move(url)), method_(std::move(method)), fields_(formFields(params)) {
    // Built whatever the encoding, since setBodyEncoding() may come later and `params` is not
    // kept. The replace handler turns invalid UTF-8 into U+FFFD where the default one would throw.
    jsonBody_ = params.is_null() ? "{}" : params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (parametersInQuery() && !fields_.empty()) {
        // With the pair b=2, "/list" becomes "/list?b=2" and "/list?a=1" becomes "/list?a=1&b=2".
        url_ += url_.find('?') == std::string::npos ? '?' : '&';
        url_ += urlEncodedForm(fields_);
    }
}

HttpOperation::~HttpOperation() = default;

bool HttpOperation::parametersInQuery() const { return isQueryMethod(method_); }

bool HttpOperation::isRead() const { return method_ == "GET" || method_ == "HEAD"; }

void HttpOperation::setHeader(std::string_view name, std::string value) { headers_.set(name, std::move(value)); }

void HttpOperation::addHeaders(const HttpHeaders& headers) { headers_.merge(headers); }

std::string HttpOperation::contentType() const {
    // Parts on a GET, HEAD or DELETE do not count, so those fall through to the encoding's type.
    if (isMultipart() && !parametersInQuery()) return "multipart/form-data; boundary=" + boundary_;
    return encoding_ == BodyEncoding::Json ? "application/json; charset=utf-8"
                                           : "application/x-www-form-urlencoded; charset=utf-8";
}

std::string HttpOperation::body() const {
    if (parametersInQuery() || isMultipart()) return {};
    return encoding_ == BodyEncoding::Json ? jsonBody_ : urlEncodedForm(fields_);
}

std::size_t HttpOperation::outgoingBodySize() const {
    if (parametersInQuery()) return 0;
    if (!isMultipart()) return body().size();
    std::size_t size = 0;
    // Counts names, values and contents but not boundaries or part headers, so the sum is a little
    // under what is sent.
    for (const auto& [name, value] : fields_) size += name.size() + value.size();
    for (const auto& data : datas_) size += data.bytes.size();
    for (const auto& file : files_) {
        std::error_code error;
        // The error_code overload keeps a missing file from throwing.
        auto length = std::filesystem::file_size(file.path, error);
        if (!error) size += static_cast<std::size_t>(length);
    }
    return size;
}

double HttpOperation::deadline() const {
    if (timeout_ <= 0) return 0;
    // An idle time-out of 60 s and a 1 MiB body give 60 * 4 + 1048576 / 16384 = 304 s.
    return timeout_ * kDeadlineFactor + static_cast<double>(outgoingBodySize()) / kSlowUplinkBytesPerSecond;
}

void HttpOperation::addFile(std::string path, std::string field, std::string mimeType) {
    // Made once, with the first part, and then kept: the Content-Type and the body must name the
    // same boundary.
    if (boundary_.empty()) boundary_ = MultipartBody::randomBoundary();
    if (mimeType.empty()) mimeType = "application/octet-stream";
    files_.push_back({std::move(path), std::move(field), std::move(mimeType)});
}

void HttpOperation::addData(std::string bytes, std::string field, std::string mimeType, std::string fileName) {
    if (boundary_.empty()) boundary_ = MultipartBody::randomBoundary();
    datas_.push_back({std::move(bytes), std::move(field), std::move(mimeType), std::move(fileName)});
}

void HttpOperation::cancel() {
    // Within a handler called by finish() the state is already Finished, so cancelling there
    // changes nothing.
    if (state_ == State::Finished || state_ == State::Cancelled) return;
    state_ = State::Cancelled;
    dropHandlers();
    task_ = {};
    // The hook may release the client's hold on this operation: call it last.
    auto hook = std::move(cancelHook_);
    // A moved-from std::function may still hold something, hence the explicit reset. The hook now
    // lives in this call's frame and outlasts the operation if running it destroys that.
    cancelHook_ = nullptr;
    if (hook) hook();
}

// Lets go of everything the handlers captured, which ends a cycle when one of them holds this
// operation. A TransferRequest made earlier has its own copy of the reply parser.
void HttpOperation::dropHandlers() {
    uploadProgress_ = nullptr;
    downloadProgress_ = nullptr;
    completion_ = nullptr;
    otherStatus_ = nullptr;
    errorHandler_ = nullptr;
    replyParser_ = nullptr;
}

detail::TransferRequest HttpOperation::transferRequest() const {
    detail::TransferRequest request;
    request.url = url_;
    request.method = method_;
    request.headers = headers_;
    // Set on the copy, after the caller's fields, so it wins over a hand-set Content-Type while
    // requestHeaders() stays as it was.
    request.headers.set("Content-Type", contentType());
    request.multipart = isMultipart() && !parametersInQuery();
    if (request.multipart) {
        request.boundary = boundary_;
        request.fields = fields_;
        request.files = files_;
        request.datas = datas_;
    } else {
        request.body = body();
    }
    request.timeout = timeout_;
    request.outputFile = outputFile_;
    request.keepsOutput = keepsOutput_;
    request.followsRedirects = followsRedirects_;
    request.redirectsToOtherHosts = redirectsToOtherHosts_;
    request.redirectedFrom = redirectedFrom_;
    request.maxBody = maxBodySize_;
    request.sharedAllowance = sharedAllowance_;
    // Only flags cross over; the progress handlers stay here and are called through
    // reportProgress().
    request.reportsUpload = static_cast<bool>(uploadProgress_);
    request.reportsDownload = static_cast<bool>(downloadProgress_);
    request.replyParser = replyParser_;
    return request;
}

void HttpOperation::reportProgress(bool upload, double fraction) {
    if (state_ != State::Queued) return;
    auto& handler = upload ? uploadProgress_ : downloadProgress_;
    if (handler) handler(fraction);
}

void HttpOperation::finish(detail::TransferResult result) {
    // A result that arrives after cancel() is discarded whole, and a second result cannot run a
    // handler again.
    if (state_ != State::Queued) return;
    state_ = State::Finished;
    cancelHook_ = nullptr;
    response_ = std::move(result.response);
    data_ = std::move(result.body);
    bodyShare_ = std::move(result.bodyShare);
    error_ = std::move(result.error);
    bodyOverLimit_ = result.bodyOverLimit;
    parsedReply_ = std::move(result.parsedReply);
    // Held until the answer is handled: the work a handler carries on is counted all along.
    const BackgroundTask task = std::move(task_);
    task_ = {};

    // Handlers are moved out first: whatever they capture is released when they return.
    auto completion = std::move(completion_);
    auto errorHandler = std::move(errorHandler_);
    auto otherStatus = std::move(otherStatus_);
    dropHandlers();

    long status = statusCode();
    // A transport error already present wins: a 404 whose reply was cut short is still reported as
    // a transport failure. A status in this range also means response_ is set, as statusCode() is
    // 0 without one.
    if (!error_ && status >= 400 && status <= 599) {
        std::string reason = response_->reasonPhrase.empty() ? "" : " " + response_->reasonPhrase;
        error_ = HttpError{kHttpStatusErrorDomain, status, "HTTP " + std::to_string(status) + reason,
                           response_->headers};
    }
    // With neither an error nor a response the status is 0, which falls to the other-status
    // handler.
    if (error_) {
        if (errorHandler) errorHandler(*this, *error_);
    } else if (status >= 200 && status <= 299) {
        if (completion) completion(*this);
    } else if (otherStatus) {
        otherStatus(*this);
    }
}

std::string HttpOperation::responseString() const {
    std::string charset = response_ ? charsetOf(response_->headers.value("Content-Type")) : std::string();
    // UTF-8 skips this step but still passes through ICU below, which replaces bytes that do not
    // decode. A charset ICU does not know is read as UTF-8 too.
    if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
        if (auto text = convertToUtf8(data_, charset.c_str())) return *text;
    }
    return convertToUtf8(data_, "UTF-8").value_or(std::string());
}

SharedBody HttpOperation::takeResponseBody() {
    // The bytes and their share of the allowance leave together, so the memory stays counted for
    // as long as the body lives. A second call gives an empty body.
    SharedBody taken{std::make_shared<const std::string>(std::move(data_)), std::move(bodyShare_)};
    data_.clear();
    bodyShare_ = {};
    return taken;
}

}  // namespace qvs
