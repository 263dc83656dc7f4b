/*
 * Turns each account call into one HTTP request: the helpers read the loosely typed parameters
 * into a path or a body, and the private get() and post() pass it to the shared network engine
 * together with the caller's two blocks. Parameters that are not a dictionary are treated as
 * empty, not as an error. Two methods leave this route: a report may be refused before it reaches
 * the engine, and a share record never uses the caller's blocks.
 */
#include "business/user/QVSUserRequest.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/RunLoop.h"

using nlohmann::json;

namespace {

// Answers a reference into params, valid only as long as params is, or a shared JSON null. A
// missing key and an explicit null therefore look the same to the callers.
const json& paramOf(const json& params, const char* key) {
    static const json none;
    if (!params.is_object()) return none;
    auto found = params.find(key);
    return found == params.end() ? none : *found;
}

// The return types here and in page() have to match the %ld and %d in the path patterns, since
// snprintf() does not convert its arguments.
long userid(const json& params) { return qvs::looseInteger(paramOf(params, "userid")); }
int page(const json& params) { return static_cast<int>(qvs::looseInteger(paramOf(params, "page"))); }

// Only a dictionary goes out as a query or body.
const json& asParams(const json& params) {
    // A default json is null, the same value the lists without a query pass as nullptr.
    static const json none;
    return params.is_object() ? params : none;
}

// The longest result comes from "/api/beautify/list/%ld/%d": 19 characters, up to 20 for a 64-bit
// userid, a slash and up to 11 for the page, 51 in all, so 96 is enough. A longer pattern would be
// cut off by snprintf() without notice, so check the size when adding one.
template <class... Args>
std::string userPath(const char* pattern, Args... args) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

// With idKey "cid", a "like" of {"12": 1} becomes {"likes": [{"cid": 12, "type": 1}]}.
json likesBody(const json& params, const char* idKey) {
    json likes = json::array();
    const json& like = paramOf(params, "like");
    // Without a "like" dictionary the list stays empty, and the request still goes out with
    // {"likes": []}.
    if (like.is_object()) {
        // Dictionary keys are text, so the id is wrapped in a json value for looseInteger() to
        // turn into a number. The state is passed on as it came.
        for (const auto& [id, state] : like.items())
            likes.push_back({{idKey, qvs::looseInteger(json(id))}, {"type", state}});
    }
    return {{"likes", std::move(likes)}};
}

// A "gid" of 7 gives {"gid": 7} even when "bid" or "aid" are present; without one, a "bid" of 5
// alone gives {"bid": 5, "aid": 0}.
json shareBody(const json& params) {
    const json& gid = paramOf(params, "gid");
    if (long series = qvs::looseInteger(gid); series != 0) return {{"gid", series}};
    // Replaces only a missing or null value; anything else, text included, goes out unconverted.
    auto orZero = [&](const char* key) {
        const json& value = paramOf(params, key);
        return value.is_null() ? json(0) : value;
    };
    return {{"bid", orZero("bid")}, {"aid", orZero("aid")}};
}

}  // namespace

// The GET requests all pass through here. The blocks are moved on to the engine, so nothing of
// them remains in this object.
void QVSUserRequest::get(const std::string& path, const Params& query, QVSResponseBlock success, QVSErrorBlock fail) {
    networkManager->shareNetworkEngine().GETJson(path, query, nullptr, std::move(success), std::move(fail));
}

void QVSUserRequest::post(const std::string& path, const Params& body, QVSResponseBlock success, QVSErrorBlock fail,
                          const json* headers) {
    // Headers are copied into a temporary here, or replaced by a JSON null, so the pointer is
    // needed only until this call returns.
    networkManager->shareNetworkEngine().POSTJson8Json(path, body, headers ? *headers : json(), std::move(success),
                                                       std::move(fail));
}

// The plain POST methods from here on differ only in their path; asParams() keeps anything but a
// dictionary out of the body.
void QVSUserRequest::requestRegister(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("api/user/reg", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestLogin(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("api/user/login", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestLoginWith3rd(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("api/user/thirdlogin", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestResetPassword(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("api/user/resetpwd", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestResetPasswordCheck(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("api/user/resetpwd/check", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestUserInfoUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("api/user/info/update", asParams(params), std::move(success), std::move(fail));
}

// Posts to a path of its own, separate from the one requestUserInfoUpdate() uses.
void QVSUserRequest::requestUserUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("/api/my/personinfo/update", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestDoctorInfoUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("/api/my/doctorinfo/update", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestHospitalInfoUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("/api/my/hospitalinfo/update", asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestDoctorJoin(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("/api/doctor/applyjoin", asParams(params), std::move(success), std::move(fail));
}

// Passing the address of the caller's headers is enough, because post() is done with it before
// this method returns.
void QVSUserRequest::requestRegisterSMS(const Params& params, const json& headers, QVSResponseBlock success,
                                        QVSErrorBlock fail) {
    post("api/user/regsms", asParams(params), std::move(success), std::move(fail), &headers);
}

void QVSUserRequest::requestResetPasswordSMS(const Params& params, const json& headers, QVSResponseBlock success,
                                             QVSErrorBlock fail) {
    post("api/user/resetpwdsms", asParams(params), std::move(success), std::move(fail), &headers);
}

// The userid goes out twice: in the path, as in "/api/home/42", and again in the query, which
// carries the parameters whole.
void QVSUserRequest::requestUserInfo(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/home/%ld", userid(params)), asParams(params), std::move(success), std::move(fail));
}

// Userid 42 and page 2 give "/api/beautify/list/42/2"; swapping the two arguments would also break
// the match with %ld and %d.
void QVSUserRequest::requestUserLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/beautify/list/%ld/%d", userid(params), page(params)), asParams(params), std::move(success),
        std::move(fail));
}

// No userid in the path, unlike requestUserLive(); only the page is put there.
void QVSUserRequest::requestMyLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/my/beautify/%d", page(params)), asParams(params), std::move(success), std::move(fail));
}

void QVSUserRequest::requestUserDiscuss(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/article/%ld/%d", userid(params), page(params)), asParams(params), std::move(success),
        std::move(fail));
}

void QVSUserRequest::requestMyMessageCount(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get("/api/my/message/num", asParams(params), std::move(success), std::move(fail));
}

// For this list and the ones below that pass nullptr, the page reaches the server through the path
// alone; other parameters are dropped.
void QVSUserRequest::requestUserLikeDiscuss(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/my/likearticle/%d", page(params)), nullptr, std::move(success), std::move(fail));
}

void QVSUserRequest::requestUserLikeLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/my/likebeautify/%d", page(params)), nullptr, std::move(success), std::move(fail));
}

void QVSUserRequest::requestMyComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/my/comment/%d", page(params)), nullptr, std::move(success), std::move(fail));
}

void QVSUserRequest::requestMyMessage(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(userPath("/api/my/message/%d", page(params)), nullptr, std::move(success), std::move(fail));
}

void QVSUserRequest::requestMyLikes(const Params& /*params*/, QVSResponseBlock success, QVSErrorBlock fail) {
    get("/api/like/gets", nullptr, std::move(success), std::move(fail));
}

void QVSUserRequest::requestVersion(const Params& /*params*/, QVSResponseBlock success, QVSErrorBlock fail) {
    get("/api/version", json{{"p", "ios"}}, std::move(success), std::move(fail));
}

void QVSUserRequest::requestLikeComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("/api/like/comment", likesBody(params, "cid"), std::move(success), std::move(fail));
}

// Same body as for comments, but the ids go under "aid" and the path ends in "article".
void QVSUserRequest::requestLikeLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("/api/like/article", likesBody(params, "aid"), std::move(success), std::move(fail));
}

void QVSUserRequest::requestReport(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    const json& aid = paramOf(params, "aid");
    const json& type = paramOf(params, "type");
    // Only a missing or null value is refused; a 0 or an empty text is sent on.
    if (aid.is_null() || type.is_null()) {
        // A report without its record or its kind means nothing to the server: refuse it here,
        // answering as the engine would, from the run loop.
        qvs::RunLoop::main().post([fail = std::move(fail)] {
            // Runs after requestReport() has returned, so the lambda owns the block and uses
            // nothing of this object. The response is nullptr because no request was made.
            if (fail) fail(QVSNetworkError(kErrorDomain, 0, json::object()), nullptr);
        });
        // Needed, since `fail` has been moved away by now. `success` is dropped without being
        // called.
        return;
    }
    // Builds a new body from the two values, so any other parameters stay behind.
    post("/api/report", json{{"aid", aid}, {"type", type}}, std::move(success), std::move(fail));
}

void QVSUserRequest::requestShareRecord(const Params& params, QVSResponseBlock /*success*/, QVSErrorBlock /*fail*/) {
    // A caller cannot learn the outcome, so no later step may wait for one of its blocks. The
    // engine gets empty lambdas here, not null blocks.
    post(
        "/api/share", shareBody(params), [](const json*, const qvs::HttpResponse*) {},
        [](const QVSNetworkError&, const qvs::HttpResponse*) {});
}
