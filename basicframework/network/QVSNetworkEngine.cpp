/*
 * Turns API calls into HTTP operations and their outcomes into success or failure callbacks. The
 * short forms narrow down to requestWithPath(), uploadWithPath() or downloadWithPath(); each of
 * these has prepare() build the operation, adds what is special to it, lets finish() attach the
 * handlers and the cookie, and only then queues it. When a reply completes, its cookie is saved
 * first and the first known key among the success blocks decides the form in which the body is
 * handed over. The cookie lives in the shared credential store, while reachability is mirrored in
 * cNetworkState and posted as a notification.
 */
#include "basicframework/network/QVSNetworkEngine.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedDocument.h"
#include "platform/net/CookieBounds.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"

using nlohmann::json;

namespace {

constexpr char kStatus208Fallback[] = "请求失败咯";
constexpr long kServerErrorStatus = 208;  // the server's own error reply

// The numbers are what cNetworkState holds and what the notification carries; 3 is left for a
// value outside the three listed.
int networkState(qvs::ReachabilityStatus status) {
    switch (status) {
        case qvs::ReachabilityStatus::NotReachable: return 0;
        case qvs::ReachabilityStatus::ReachableViaWWAN: return 1;
        case qvs::ReachabilityStatus::ReachableViaWiFi: return 2;
    }
    return 3;
}

// A header name that occurs more than once ends up as a single key, holding whatever value(name)
// answers for it.
json headerObject(const qvs::HttpHeaders& headers) {
    json object = json::object();
    for (const auto& [name, value] : headers) object[name] = headers.value(name);
    return object;
}

// The third argument has two shapes: the reply's headers for a status error, and an object with a
// "description" for the others. A callback has to tell them apart before reading.
QVSNetworkError errorFrom(const qvs::HttpError& error) {
    if (error.isStatus()) return QVSNetworkError(error.domain, error.code, headerObject(error.details));
    return QVSNetworkError(error.domain, error.code, json{{"description", error.description}});
}

// The text of a status-208 reply, which the business layer shows.
json serverErrorText(const qvs::HttpOperation& operation) {
    auto envelope = QVSServerEnvelope::read(operation.parsedReply().get());
    // Without a usable envelope there is no server text to show, so the fixed one is used.
    if (envelope.missing || envelope.malformed) return kStatus208Fallback;
    // Code 0 with an "obj" that is absent or not null: a missing or null message gives the fixed
    // text. Any other reply goes on to the last line, where a missing message gives an empty text
    // instead. So code 0 without obj and message shows the fixed text, and code 5 without a
    // message shows "".
    if (envelope.code == 0 && !(envelope.obj && envelope.obj->is_null())) {
        return (envelope.message && !envelope.message->is_null()) ? *envelope.message : json(kStatus208Fallback);
    }
    return envelope.message ? *envelope.message : json("");
}

// Runs on the client's parsing thread, so that a list of thousands is cut there, and a reply past
// its budget stops there, to fail as one too large.
json parseReply(const std::string& body, const std::string& path, bool& tooLarge) {
    qvs::JsonOutcome outcome = qvs::JsonOutcome::Parsed;
    json parsed = QVSServerEnvelope::parseBoundingLists(body, path, &outcome);
    // Only the exceeded budget is flagged; any other outcome leaves the flag false and goes on
    // with whatever value was returned.
    tooLarge = outcome == qvs::JsonOutcome::OverBudget;
    return parsed;
}

// The reply being handed to a success callback (main thread only).
std::shared_ptr<const json> replyBeingHanded;

// Hands the reply to the callback; sharedReply() finds it meanwhile.
void handReply(const QVSResponseBlock& success, const std::shared_ptr<const json>& reply,
               const qvs::HttpResponse* response) {
    // The copy in replyBeingHanded also keeps the document alive during the callback. The previous
    // value is put back afterwards, so when reply B is handed over inside A's callback,
    // sharedReply() finds A again once B is done.
    auto outer = std::exchange(replyBeingHanded, reply);  // a callback may pump the loop
    success(reply.get(), response);
    replyBeingHanded = std::move(outer);
}

}  // namespace

// The shorter constructors all end in the four-argument one, with 0 for a port not given and empty
// values for the path and headers.
QVSNetworkEngine::QVSNetworkEngine() : QVSNetworkEngine(std::string(), 0, std::string(), qvs::HttpHeaders()) {}
QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName)
    : QVSNetworkEngine(hostName, 0, std::string(), qvs::HttpHeaders()) {}
QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName, int portNumber)
    : QVSNetworkEngine(hostName, portNumber, std::string(), qvs::HttpHeaders()) {}
QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName, const std::string& apiPath)
    : QVSNetworkEngine(hostName, 0, apiPath, qvs::HttpHeaders()) {}
QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName, int portNumber, const std::string& apiPath)
    : QVSNetworkEngine(hostName, portNumber, apiPath, qvs::HttpHeaders()) {}
QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName, const qvs::HttpHeaders& customHeaders)
    : QVSNetworkEngine(hostName, 0, std::string(), customHeaders) {}
QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName, int portNumber,
                                   const qvs::HttpHeaders& customHeaders)
    : QVSNetworkEngine(hostName, portNumber, std::string(), customHeaders) {}
QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName, const std::string& apiPath,
                                   const qvs::HttpHeaders& customHeaders)
    : QVSNetworkEngine(hostName, 0, apiPath, customHeaders) {}

QVSNetworkEngine::QVSNetworkEngine(const std::string& hostName, int portNumber, const std::string& apiPath,
                                   const qvs::HttpHeaders& customHeaders)
    : networkEngine(std::make_unique<qvs::HttpClient>(hostName, portNumber, apiPath, customHeaders)),
      self_(std::make_shared<QVSNetworkEngine*>(this)) {
    // The state is filled in before the handler is set, so it has a value even if reachability
    // never changes.
    cNetworkState = networkState(networkEngine->reachabilityStatus());
    watchReachability();
}

// Dropped before the members are destroyed: from here on the reachability handler's lock() fails
// and it leaves the engine alone.
QVSNetworkEngine::~QVSNetworkEngine() { self_.reset(); }

void QVSNetworkEngine::watchReachability() {
    // The client holds the handler and the engine holds the client, so the handler gets no owning
    // reference. self_ is a small shared cell with the engine's address, and its lifetime tells
    // whether the engine still exists.
    std::weak_ptr<QVSNetworkEngine*> weak = self_;
    networkEngine->setReachabilityHandler([weak](qvs::ReachabilityStatus status) {
        auto self = weak.lock();
        if (!self) return;
        int state = networkState(status);
        (*self)->cNetworkState = state;
        // Posted after the field is updated, so an observer that reads cNetworkState sees the new
        // value.
        qvs::NotificationCenter::defaultCenter().post(QVSNetworkStatusChangeNotification, json(state));
    });
}

// The key chosen by these three helpers also settles the treatment in finish(): only the JSON key
// brings the reply parser and the special handling of status 208.
QVSSuccessBlocks QVSNetworkEngine::genResponseJsonBlocks(QVSResponseBlock success) {
    return {{QVSNetworkResponseJSONKey, std::move(success)}};
}

QVSSuccessBlocks QVSNetworkEngine::genResponseStringBlocks(QVSResponseBlock success) {
    return {{QVSNetworkResponseStringKey, std::move(success)}};
}

QVSSuccessBlocks QVSNetworkEngine::genResponseDataBlocks(QVSResponseBlock success) {
    return {{QVSNetworkResponseDataKey, std::move(success)}};
}

// The main road: each short form passes on to its long form, frozen, with the engine's
// cache mark.
void QVSNetworkEngine::GETJson(const std::string& path, const Params& params, const json& customHeaders,
                               QVSResponseBlock success, QVSErrorBlock fail) {
    // The cache mark is read at the time of the call; changing isCacheResponse later does not
    // touch requests already made.
    GETJson(path, params, customHeaders, true, isCacheResponse, std::move(success), std::move(fail));
}

void QVSNetworkEngine::POSTJson8Json(const std::string& path, const Params& params, const json& customHeaders,
                                     QVSResponseBlock success, QVSErrorBlock fail) {
    POSTJson8Json(path, params, customHeaders, true, isCacheResponse, std::move(success), std::move(fail));
}

void QVSNetworkEngine::POSTJson(const std::string& path, const Params& params, const json& customHeaders,
                                QVSResponseBlock success, QVSErrorBlock fail) {
    POSTJson(path, params, customHeaders, true, isCacheResponse, std::move(success), std::move(fail));
}

void QVSNetworkEngine::GETJson(const std::string& path, const Params& params, const json& customHeaders,
                               bool isFrozen, bool cacheResponse, QVSResponseBlock success, QVSErrorBlock fail) {
    GET(path, params, customHeaders, isFrozen, cacheResponse, genResponseJsonBlocks(std::move(success)),
        std::move(fail));
}

void QVSNetworkEngine::POSTJson8Json(const std::string& path, const Params& params, const json& customHeaders,
                                     bool isFrozen, bool cacheResponse, QVSResponseBlock success,
                                     QVSErrorBlock fail) {
    // The 1 selects a JSON body in prepare().
    POST(path, params, customHeaders, 1, isFrozen, cacheResponse, genResponseJsonBlocks(std::move(success)),
         std::move(fail));
}

void QVSNetworkEngine::POSTJson(const std::string& path, const Params& params, const json& customHeaders,
                                bool isFrozen, bool cacheResponse, QVSResponseBlock success, QVSErrorBlock fail) {
    // The 0 selects a URL-encoded form body, the one difference from POSTJson8Json().
    POST(path, params, customHeaders, 0, isFrozen, cacheResponse, genResponseJsonBlocks(std::move(success)),
         std::move(fail));
}

void QVSNetworkEngine::GET(const std::string& path, const Params& params, const json& customHeaders, bool isFrozen,
                           bool cacheResponse, QVSSuccessBlocks successBlocks, QVSErrorBlock fail) {
    requestWithPath(path, params, "GET", customHeaders, isFrozen, cacheResponse, 0, std::move(successBlocks),
                    std::move(fail));
}

void QVSNetworkEngine::POST(const std::string& path, const Params& params, const json& customHeaders,
                            int postDataEncodingType, bool isFrozen, bool cacheResponse,
                            QVSSuccessBlocks successBlocks, QVSErrorBlock fail) {
    requestWithPath(path, params, "POST", customHeaders, isFrozen, cacheResponse, postDataEncodingType,
                    std::move(successBlocks), std::move(fail));
}

// Steps shared by every road: the operation with the engine's headers, the freezable mark,
// this request's headers, the time-out and the body encoding.
std::shared_ptr<qvs::HttpOperation> QVSNetworkEngine::prepare(const std::string& path, const Params& params,
                                                              const std::string& method, const json& customHeaders,
                                                              bool isFrozen, int postDataEncodingType) {
    // The operation is returned without handlers and not yet queued. Each caller must run finish()
    // on it before enqueue(), or its outcome would reach no callback.
    auto operation = networkEngine->operationWithPath(path, params, method);
    operation->setFreezable(isFrozen);
    // Anything but an object, such as null, adds no headers. Values need not be strings, as
    // parameterText() turns each one into text.
    if (customHeaders.is_object()) {
        for (const auto& [name, value] : customHeaders.items()) operation->setHeader(name, qvs::parameterText(value));
    }
    operation->setTimeout(timeout);
    // Any number other than 1 means a form body.
    operation->setBodyEncoding(postDataEncodingType == 1 ? qvs::BodyEncoding::Json
                                                         : qvs::BodyEncoding::UrlEncodedForm);
    return operation;
}

void QVSNetworkEngine::requestWithPath(const std::string& path, const Params& params, const std::string& httpMethod,
                                       const json& customHeaders, bool isFrozen, bool cacheResponse,
                                       int postDataEncodingType, QVSSuccessBlocks successBlocks,
                                       QVSErrorBlock fail) {
    auto operation = prepare(path, params, httpMethod, customHeaders, isFrozen, postDataEncodingType);
    // The engine's flag says "cache" and the operation's says "do not cache", hence the negation.
    operation->setShouldNotCacheResponse(!cacheResponse);
    // Handlers go on before the operation is queued, since it may start running as soon as the
    // client has it.
    finish(*operation, path, std::move(successBlocks), std::move(fail));
    networkEngine->enqueue(operation);
}

void QVSNetworkEngine::uploadFile8JsonWithPath(const std::string& path, const Params& params,
                                               const json& customHeader, const json& files, QVSProgressBlock progress,
                                               QVSResponseBlock success, QVSErrorBlock fail) {
    // Kind "0" marks the entries as files: `files` maps each form field to a file path. The empty
    // text stands for no MIME type given.
    uploadWithPath(path, params, customHeader, true, 0, json{{"0", files}}, std::string(), std::move(progress),
                   genResponseJsonBlocks(std::move(success)), std::move(fail));
}

void QVSNetworkEngine::uploadFile8JsonWithPath(const std::string& path, const Params& params,
                                               const json& customHeader, const json& files, const std::string& mime,
                                               QVSProgressBlock progress, QVSResponseBlock success,
                                               QVSErrorBlock fail) {
    uploadWithPath(path, params, customHeader, true, 0, json{{"0", files}}, mime, std::move(progress),
                   genResponseJsonBlocks(std::move(success)), std::move(fail));
}

void QVSNetworkEngine::uploadData8JsonWithPath(const std::string& path, const Params& params,
                                               const json& customHeader, const json& datas, QVSProgressBlock progress,
                                               QVSResponseBlock success, QVSErrorBlock fail) {
    // Kind "1" marks the entries as contents: `datas` maps each form field to the bytes
    // themselves, as a binary value or a string.
    uploadWithPath(path, params, customHeader, true, 0, json{{"1", datas}}, std::string(), std::move(progress),
                   genResponseJsonBlocks(std::move(success)), std::move(fail));
}

void QVSNetworkEngine::uploadData8JsonWithPath(const std::string& path, const Params& params,
                                               const json& customHeader, const json& datas, const std::string& mime,
                                               QVSProgressBlock progress, QVSResponseBlock success,
                                               QVSErrorBlock fail) {
    uploadWithPath(path, params, customHeader, true, 0, json{{"1", datas}}, mime, std::move(progress),
                   genResponseJsonBlocks(std::move(success)), std::move(fail));
}

void QVSNetworkEngine::uploadDataJson8JsonWithPath(const std::string& path, const Params& params,
                                                   const json& customHeader, const json& datas,
                                                   const std::string& mime, QVSProgressBlock progress,
                                                   QVSResponseBlock success, QVSErrorBlock fail) {
    // Differs from uploadData8JsonWithPath() in the body encoding alone: 1, JSON, instead of 0.
    uploadWithPath(path, params, customHeader, true, 1, json{{"1", datas}}, mime, std::move(progress),
                   genResponseJsonBlocks(std::move(success)), std::move(fail));
}

namespace {

// Other kinds of value, such as a number or null, give empty bytes, so addParts() still adds a
// part for that field, with nothing in it.
std::string bytesOf(const json& value) {
    if (value.is_binary()) return std::string(value.get_binary().begin(), value.get_binary().end());
    if (value.is_string()) return value.get<std::string>();
    return {};
}

// Adds one part for each field of a single kind. The json object walks its keys in sorted order,
// so with both "0" and "1" present the files are sent and the data is left out, whichever was
// inserted first.
void addParts(qvs::HttpOperation& operation, const json& uploadTypes, const std::string& mime) {
    if (!uploadTypes.is_object()) return;
    for (const auto& [kind, entries] : uploadTypes.items()) {
        if (kind != "0" && kind != "1") continue;
        // A known kind with unusable entries ends the search too: {"0": null, "1": {...}} adds no
        // part.
        if (!entries.is_object()) return;
        for (const auto& [field, value] : entries.items()) {
            if (kind == "0") {
                // A path that is not a string is passed over, and the remaining files are still
                // added.
                if (value.is_string()) operation.addFile(value.get<std::string>(), field, mime);
            } else if (mime.empty()) {
                operation.addData(bytesOf(value), field);
            } else {
                operation.addData(bytesOf(value), field, mime, std::string());
            }
        }
        return;  // the first known kind decides
    }
}

}  // namespace

void QVSNetworkEngine::uploadWithPath(const std::string& path, const Params& params, const json& customHeader,
                                      bool isFrozen, int postDataEncodingType, const json& uploadTypes,
                                      const std::string& mime, QVSProgressBlock progress,
                                      QVSSuccessBlocks successBlocks, QVSErrorBlock fail) {
    // Uploads are always POST. Unlike requestWithPath(), this leaves the operation's cache mark as
    // it was made.
    auto operation = prepare(path, params, "POST", customHeader, isFrozen, postDataEncodingType);
    // An empty callback is not installed, so the operation has no empty function to call.
    if (progress) operation->setUploadProgressHandler(std::move(progress));
    addParts(*operation, uploadTypes, mime);
    finish(*operation, path, std::move(successBlocks), std::move(fail));
    networkEngine->enqueue(operation);
}

void QVSNetworkEngine::download8JsonWithPath(const std::string& path, const std::string& savePath,
                                             const Params& params, const json& customHeader,
                                             QVSProgressBlock progress, QVSResponseBlock success, QVSErrorBlock fail) {
    // Downloads in the short form are frozen, like the other short forms.
    downloadWithPath(path, savePath, params, customHeader, true, std::move(progress),
                     genResponseJsonBlocks(std::move(success)), std::move(fail));
}

void QVSNetworkEngine::downloadWithPath(const std::string& path, const std::string& savePath, const Params& params,
                                        const json& customHeader, bool isFrozen, QVSProgressBlock progress,
                                        QVSSuccessBlocks successBlocks, QVSErrorBlock fail) {
    // A GET; the final 0 only fills the encoding argument that prepare() asks for.
    auto operation = prepare(path, params, "GET", customHeader, isFrozen, 0);
    if (progress) operation->setDownloadProgressHandler(std::move(progress));
    // Set before queueing, so that the operation knows its file when the body begins to arrive.
    operation->setOutputFile(savePath);
    // The body goes to the file and, parsed, to the success callback as well.
    operation->setKeepsOutputInMemory(true);
    finish(*operation, path, std::move(successBlocks), std::move(fail));
    networkEngine->enqueue(operation);
}

// Reply dispatch, then the stored cookie (the last step before queueing).
void QVSNetworkEngine::finish(qvs::HttpOperation& operation, const std::string& path, QVSSuccessBlocks successBlocks,
                              QVSErrorBlock fail) {
    // The handlers capture the callbacks by value because they run long after finish() has
    // returned.
    operation.setCompletionHandler([successBlocks, fail](qvs::HttpOperation& done) {
        // Saved before any callback runs, so a request started from within the callback already
        // carries the new cookie. It is saved for a status 208 reply as well.
        saveServerCookie(done.response());
        for (const auto& [key, success] : successBlocks) {
            if (key == QVSNetworkResponseStringKey) {
                // The callback gets a pointer to this local value, valid only until it returns;
                // the bytes branch below works the same way.
                json text = done.responseString();
                if (success) success(&text, done.response());
                return;
            }
            if (key == QVSNetworkResponseDataKey) {
                const std::string& bytes = done.responseData();
                json data = json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                if (success) success(&data, done.response());
                return;
            }
            if (key == QVSNetworkResponseJSONKey) {
                // 208 lies in the 2xx range and so arrives here as a completion. It is turned into
                // a failure whose details hold the text under "error". With the string and bytes
                // keys the same status goes to the success callback.
                if (done.statusCode() == kServerErrorStatus) {
                    if (fail) fail(QVSNetworkError("", 0, json{{"error", serverErrorText(done)}}), done.response());
                    return;
                }
                // Passes the shared document rather than a copy; the callback receives nullptr
                // when there is none.
                if (success) handReply(success, done.parsedReply(), done.response());
                return;
            }
        }
    });
    // Must pick the same block as the completion handler. With string before JSON the loop stops
    // at the string and no parser is set; an unknown key before JSON is passed over and the parser
    // is set.
    for (const auto& [key, success] : successBlocks) {
        if (key == QVSNetworkResponseJSONKey)
            operation.setReplyParser(
                [path](const std::string& body, bool& tooLarge) { return parseReply(body, path, tooLarge); });
        if (key == QVSNetworkResponseJSONKey || key == QVSNetworkResponseStringKey ||
            key == QVSNetworkResponseDataKey)
            break;  // the first known kind decides, as when the reply is handed over
    }
    operation.setErrorHandler([fail](qvs::HttpOperation& done, const qvs::HttpError& error) {
        // The response is passed along with the error and may be nullptr when the request failed
        // before one arrived.
        if (fail) fail(errorFrom(error), done.response());
    });
    // An unexpected status (1xx, 3xx, 600 and above) still ends the request, as a failure.
    operation.setOtherStatusHandler([fail](qvs::HttpOperation& done) {
        const qvs::HttpResponse* response = done.response();
        if (fail) {
            // The status becomes the error code, so a 304 is reported as 304 with the reply's
            // headers as details, or an empty object when there is no response.
            fail(QVSNetworkError(qvs::kHttpStatusErrorDomain, done.statusCode(),
                                 response ? headerObject(response->headers) : json::object()),
                 response);
        }
    });
    setServerCookie(operation);
}

// Queues an operation the caller builds. It bypasses prepare() and finish(), so this engine's
// time-out, cookie and handlers are not applied; the builder sets what it needs. Returning null
// queues nothing.
void QVSNetworkEngine::customRequest(
    const std::function<std::shared_ptr<qvs::HttpOperation>(qvs::HttpClient&)>& build) {
    if (!build) return;
    if (auto operation = build(*networkEngine)) networkEngine->enqueue(operation);
}

// Goes through a function of the client class, not through this engine's client, so the text
// should be specific enough to match only the intended requests.
void QVSNetworkEngine::cancelRequestWithURL(const std::string& text) {
    qvs::HttpClient::cancelOperationsWithURLContaining(text);
}

// Asks this engine's own client, in contrast to cancelRequestWithURL().
void QVSNetworkEngine::cancelAllRequest() { networkEngine->cancelAllOperations(); }

void QVSNetworkEngine::setIsWifiOnly(bool wifiOnly) { networkEngine->setWifiOnly(wifiOnly); }

bool QVSNetworkEngine::isWifiOnly() const { return networkEngine->isWifiOnly(); }

void QVSNetworkEngine::useRequestFrozenCache() {
    // The store sits in the caches folder of the sandbox, under a fixed name, so engines that call
    // this are given the same path.
    networkEngine->useFrozenStore((qvs::Sandbox::shared().libraryCaches() / "FrozenRequests").string());
}

bool QVSNetworkEngine::isReachable() const { return networkEngine->isReachable(); }

std::shared_ptr<const json> QVSNetworkEngine::sharedReply(const json& reply) {
    // Compares addresses, not contents. A success callback that passes on the very reply it
    // received shares the document without a copy; passing a part of it, or a reply outside its
    // callback, makes a deep copy. Main thread only, as it reads replyBeingHanded.
    if (replyBeingHanded.get() == &reply) return replyBeingHanded;
    return qvs::shareDocument(json(reply));
}

void QVSNetworkEngine::setServerCookie(qvs::HttpOperation& operation) {
    // The entry is in the shared store under one key, so engines send the same cookie. Without an
    // entry the request goes out with no Cookie header from here.
    auto cookie = qvs::CredentialStore::shared().get(QVSNetworkCookieKey);
    if (!cookie) return;
    // One kept before cookies were bounded would have every request refused: it is let go.
    if (!qvs::CookieBounds::fitsRequest(*cookie)) {
        // Removed rather than just skipped, so later requests do not meet it again; this one goes
        // out without it.
        deleteCookies();
        return;
    }
    operation.setHeader("Cookie", *cookie);
}

// Cookies over their bounds are dropped as they arrive; a reply none of whose cookies fits
// leaves the kept one as it is.
void QVSNetworkEngine::saveServerCookie(const qvs::HttpResponse* response) {
    // No response means no headers to read a cookie from.
    if (!response) return;
    if (auto cookie = qvs::CookieBounds::keptFrom(response->headers)) {
        qvs::CredentialStore::shared().set(QVSNetworkCookieKey, *cookie);
    }
}

// Takes effect for requests prepared afterwards; one already queued keeps the header it was given.
void QVSNetworkEngine::deleteCookies() { qvs::CredentialStore::shared().remove(QVSNetworkCookieKey); }
