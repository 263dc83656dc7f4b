#pragma once
// The one road to the app's HTTP servers. An engine is bound to one host; it builds the URL,
// adds the User-Agent and the stored session cookie, sets the time-out, queues the transfer
// and turns the reply into exactly one callback on the main thread: success with the parsed
// reply, or failure with an error. It knows nothing of the server's envelope beyond the
// status-208 error reply.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSNetworkBlocks.h"
#include "platform/net/HttpHeaders.h"

namespace qvs {
class HttpClient;
class HttpOperation;
}  // namespace qvs

// Posted with the new reachability status (0 to 3) as a number.
inline constexpr char QVSNetworkStatusChangeNotification[] = "QVSNetworkStatusChangeNotification";
// Name of the session cookie in the credential store.
inline constexpr char QVSNetworkCookieKey[] = "QVSNetworkCookieKey";

class QVSNetworkEngine {
public:
    using Params = nlohmann::json;  // an object, or null for none

    static constexpr double kDefaultTimeout = 15.0;

    QVSNetworkEngine();
    explicit QVSNetworkEngine(const std::string& hostName);
    QVSNetworkEngine(const std::string& hostName, int portNumber);
    QVSNetworkEngine(const std::string& hostName, const std::string& apiPath);
    QVSNetworkEngine(const std::string& hostName, int portNumber, const std::string& apiPath);
    QVSNetworkEngine(const std::string& hostName, const qvs::HttpHeaders& customHeaders);
    QVSNetworkEngine(const std::string& hostName, int portNumber, const qvs::HttpHeaders& customHeaders);
    QVSNetworkEngine(const std::string& hostName, const std::string& apiPath, const qvs::HttpHeaders& customHeaders);
    QVSNetworkEngine(const std::string& hostName, int portNumber, const std::string& apiPath,
                     const qvs::HttpHeaders& customHeaders);
    ~QVSNetworkEngine();
    QVSNetworkEngine(const QVSNetworkEngine&) = delete;
    QVSNetworkEngine& operator=(const QVSNetworkEngine&) = delete;

    // Success-block dictionaries.
    static QVSSuccessBlocks genResponseJsonBlocks(QVSResponseBlock success);
    static QVSSuccessBlocks genResponseStringBlocks(QVSResponseBlock success);
    static QVSSuccessBlocks genResponseDataBlocks(QVSResponseBlock success);

    // The main road: a GET with the parameters as query, a POST with a JSON body, a POST with
    // a URL-encoded form. `customHeaders` (null or an object) go with this request only.
    void GETJson(const std::string& path, const Params& params, const nlohmann::json& customHeaders,
                 QVSResponseBlock success, QVSErrorBlock fail);
    void POSTJson8Json(const std::string& path, const Params& params, const nlohmann::json& customHeaders,
                       QVSResponseBlock success, QVSErrorBlock fail);
    void POSTJson(const std::string& path, const Params& params, const nlohmann::json& customHeaders,
                  QVSResponseBlock success, QVSErrorBlock fail);

    // Long forms.
    void GETJson(const std::string& path, const Params& params, const nlohmann::json& customHeaders, bool isFrozen,
                 bool isCacheResponse, QVSResponseBlock success, QVSErrorBlock fail);
    void POSTJson8Json(const std::string& path, const Params& params, const nlohmann::json& customHeaders,
                       bool isFrozen, bool isCacheResponse, QVSResponseBlock success, QVSErrorBlock fail);
    void POSTJson(const std::string& path, const Params& params, const nlohmann::json& customHeaders, bool isFrozen,
                  bool isCacheResponse, QVSResponseBlock success, QVSErrorBlock fail);
    void GET(const std::string& path, const Params& params, const nlohmann::json& customHeaders, bool isFrozen,
             bool isCacheResponse, QVSSuccessBlocks successBlocks, QVSErrorBlock fail);
    // postDataEncodingType: 0 URL-encoded form, 1 JSON.
    void POST(const std::string& path, const Params& params, const nlohmann::json& customHeaders,
              int postDataEncodingType, bool isFrozen, bool isCacheResponse, QVSSuccessBlocks successBlocks,
              QVSErrorBlock fail);
    // The common road of GET and POST.
    void requestWithPath(const std::string& path, const Params& params, const std::string& httpMethod,
                         const nlohmann::json& customHeaders, bool isFrozen, bool isCacheResponse,
                         int postDataEncodingType, QVSSuccessBlocks successBlocks, QVSErrorBlock fail);

    // Uploads: the parameters become text parts of a multipart form beside the files (an object
    // field name → file path) or datas (an object field name → bytes, as a JSON binary or
    // string). `mime` may be empty. The success callbacks are plain; the reply is read as JSON.
    void uploadFile8JsonWithPath(const std::string& path, const Params& params, const nlohmann::json& customHeader,
                                 const nlohmann::json& files, QVSProgressBlock progress, QVSResponseBlock successBlocks,
                                 QVSErrorBlock fail);
    void uploadFile8JsonWithPath(const std::string& path, const Params& params, const nlohmann::json& customHeader,
                                 const nlohmann::json& files, const std::string& mime, QVSProgressBlock progress,
                                 QVSResponseBlock successBlocks, QVSErrorBlock fail);
    void uploadData8JsonWithPath(const std::string& path, const Params& params, const nlohmann::json& customHeader,
                                 const nlohmann::json& datas, QVSProgressBlock progress, QVSResponseBlock successBlocks,
                                 QVSErrorBlock fail);
    void uploadData8JsonWithPath(const std::string& path, const Params& params, const nlohmann::json& customHeader,
                                 const nlohmann::json& datas, const std::string& mime, QVSProgressBlock progress,
                                 QVSResponseBlock successBlocks, QVSErrorBlock fail);
    void uploadDataJson8JsonWithPath(const std::string& path, const Params& params,
                                     const nlohmann::json& customHeader, const nlohmann::json& datas,
                                     const std::string& mime, QVSProgressBlock progress,
                                     QVSResponseBlock successBlocks, QVSErrorBlock fail);
    // uploadTypes: {"0": files} or {"1": datas}; the first such entry is used.
    void uploadWithPath(const std::string& path, const Params& params, const nlohmann::json& customHeader,
                        bool isFrozen, int postDataEncodingType, const nlohmann::json& uploadTypes,
                        const std::string& mime, QVSProgressBlock progress, QVSSuccessBlocks successBlocks,
                        QVSErrorBlock fail);

    // A GET whose 2xx body is appended to the file at `savePath` and also handed to success.
    void download8JsonWithPath(const std::string& path, const std::string& savePath, const Params& params,
                               const nlohmann::json& customHeader, QVSProgressBlock progress,
                               QVSResponseBlock success, QVSErrorBlock fail);
    void downloadWithPath(const std::string& path, const std::string& savePath, const Params& params,
                          const nlohmann::json& customHeader, bool isFrozen, QVSProgressBlock progress,
                          QVSSuccessBlocks successBlocks, QVSErrorBlock fail);

    // Hands the HTTP client to `build` and queues the operation it returns, unchanged.
    void customRequest(const std::function<std::shared_ptr<qvs::HttpOperation>(qvs::HttpClient&)>& build);
    // Cancels the transfers of every engine whose URL contains `text`.
    static void cancelRequestWithURL(const std::string& text);
    void cancelAllRequest();
    void setIsWifiOnly(bool wifiOnly);
    bool isWifiOnly() const;
    void useRequestFrozenCache();
    bool isReachable() const;
    // The last reachability status: 0 not reachable, 1 mobile network, 2 Wi-Fi, 3 other.
    int currentNetworkStatus() const { return cNetworkState.load(); }

    // The reply as a success callback has it, shared: the engine's own without a copy while
    // it is being handed over, any other copied. Work that leaves the main thread with a reply
    // (a cache copy written out) keeps it this way.
    static std::shared_ptr<const nlohmann::json> sharedReply(const nlohmann::json& reply);

    // The session cookie, kept verbatim in the credential store.
    static void setServerCookie(qvs::HttpOperation& operation);
    static void saveServerCookie(const qvs::HttpResponse* response);
    static void deleteCookies();

    // The HTTP client's engine, owned.
    std::unique_ptr<qvs::HttpClient> networkEngine;
    std::atomic<bool> isCacheResponse{false};
    std::atomic<double> timeout{kDefaultTimeout};
    std::atomic<int> cNetworkState{0};

private:
    void watchReachability();
    std::shared_ptr<qvs::HttpOperation> prepare(const std::string& path, const Params& params,
                                                const std::string& method, const nlohmann::json& customHeaders,
                                                bool isFrozen, int postDataEncodingType);
    // `path` is the API path asked for: it names the bounds the reply's lists are parsed with.
    void finish(qvs::HttpOperation& operation, const std::string& path, QVSSuccessBlocks successBlocks,
                QVSErrorBlock fail);

    // Reachability handlers hold the engine weakly through this.
    std::shared_ptr<QVSNetworkEngine*> self_;
};
