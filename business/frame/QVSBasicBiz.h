#pragma once
// Base of every business service. A service turns a screen's parameters into a request, checks
// the server's envelope {"code", "obj", "message"} with one of the reply forms below, builds the
// result and calls the screen back on the main thread. Every failure the user should see is
// announced once, through QVSServerErrorNotification, which the application shows as a toast.
//
// The forms hand the accepted payload to a continuation that builds the operation's result
// (beans, a number...) and calls the caller's success; the caller's failure gets (code, error),
// the error being nullptr when the server refused the request.

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSNetworkBlocks.h"

inline constexpr char QVSServerErrorNotification[] = "QVSServerErrorNotification";
// The text shown when neither the server nor the error has one.
inline constexpr char QVSDefaultErrorMessage[] = "请求失败咯";

// The caller's paged-request dictionary: kept by the list screen for the life of the list;
// the list forms write the server's "hasNext" back into it.
using QVSPagedParams = std::shared_ptr<nlohmann::json>;
using QVSFailBlock = std::function<void(long code, const QVSNetworkError* error)>;

class QVSBasicBiz {
public:
    virtual ~QVSBasicBiz() = default;

    // Posts QVSServerErrorNotification with the message; nothing or JSON null becomes
    // "请求失败咯". The code is accepted and not used.
    void postServerErrorMessage(const nlohmann::json* message, long errorCode);

    // What a guarded form accepts as "obj". Any: whatever is there; Object / Array: a reply
    // whose "obj" is of another kind is refused rather than read as an empty result.
    enum class ObjShape { Any, Object, Array };

    // Guarded reply: no JSON → failure(0) and "请求失败咯"; "code" not 0 → failure(code) and the
    // message; "obj" null → failure(0) and the message; else `accept(obj)` (obj is nullptr
    // when the reply has none).
    QVSResponseBlock guardedReply(std::function<void(const nlohmann::json* obj)> accept, QVSFailBlock fail,
                                  ObjShape shape = ObjShape::Any);
    // Unguarded reply: the guarded reply, but a reply without JSON is accepted with no obj.
    QVSResponseBlock unguardedReply(std::function<void(const nlohmann::json* obj)> accept, QVSFailBlock fail,
                                    ObjShape shape = ObjShape::Any);
    // Guarded list reply: for a first page (type 0) the guarded checks, then "hasNext" is
    // written into `params` and `accept(listData)` gets the array (empty when missing). A
    // further page skips the no-JSON check, so a reply without JSON ends the paging quietly.
    QVSResponseBlock guardedListReply(long type, QVSPagedParams params,
                                      std::function<void(const nlohmann::json& listData)> accept, QVSFailBlock fail);
    // Whether the server's "hasNext", as stored in a paged-request dictionary, promises a
    // further page: a missing value, or one of a kind no flag reads from, means no.
    static bool hasNextPage(const nlohmann::json& params);
    // Acknowledged reply: no JSON → failure(0) and "请求失败咯"; "code" not 0 → failure(0) and
    // the message; else `accept()`. "obj" is not looked at.
    QVSResponseBlock acknowledgedReply(std::function<void()> accept, QVSFailBlock fail);
    // Quiet reply: "code" 0 and "obj" not null → accept(obj, nullptr when missing); otherwise
    // nothing is called and nothing is posted.
    QVSResponseBlock quietReply(std::function<void(const nlohmann::json* obj)> accept);
    // Unchecked reply: accept(the whole reply, or nullptr), no test at all.
    static QVSResponseBlock uncheckedReply(std::function<void(const nlohmann::json* reply)> accept);
    // Ignored reply: the request goes out; nobody hears of its answer.
    static QVSResponseBlock ignoredReply();
    static QVSErrorBlock ignoredFailure();

    // Reporting failure: failure(error code, error), then post the error's "error" text.
    QVSErrorBlock reportingFailure(QVSFailBlock fail);
    // Quiet failure: failure(error code, error); nothing is posted.
    static QVSErrorBlock quietFailure(QVSFailBlock fail);

    // Whether a failed write may still have been stored, given what its failure got: no readable
    // answer came back (the transfer broke off or timed out, code -1: the reply could not be read,
    // code 0: a yes without its object) rather than the server's refusal or an error status.
    static bool writeMayHaveLanded(long code, const QVSNetworkError* error);

private:
    QVSResponseBlock guarded(bool requireJson, std::function<void(const nlohmann::json* obj)> accept,
                             QVSFailBlock fail, ObjShape shape);
};
