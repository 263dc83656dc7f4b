/*
 * Turns a parameter dictionary into one community call: a public method reads the ids and the
 * page, formats a path and passes it with the two blocks to get(), postJson() or postForm(), which
 * hand them to the shared network engine. The class adds no instance state of its own, so its
 * methods need no order among themselves. requestDeleteComment() is the exception: it skips the
 * engine and answers from the main loop.
 */
#include "business/community/QVSDiscussRequest.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/RunLoop.h"

using nlohmann::json;

namespace {

// A number of the parameters; 0 when missing.
long numberOf(const json& params, const char* key) {
    const json* value = DictionaryExtension::objectForKey(params, key);
    // A missing key and a stored 0 look the same to callers, so 0 doubles as "not given", as for
    // the user in requestSendReplyComment().
    return value ? qvs::looseInteger(*value) : 0;
}
long idOf(const json& params, const char* key) { return numberOf(params, key); }
// Narrowed to int to match %d in the path patterns; ids stay long for %ld.
int pageOf(const json& params) { return static_cast<int>(numberOf(params, "page")); }

template <class... Args>
std::string format(const char* pattern, Args... args) {
    // The arguments pass through C varargs, so their types must match the pattern exactly.
    // snprintf cuts text beyond 127 characters; the longest pattern here, the owner path, needs at
    // most 13 + 20 + 7 + 20 + 1 + 11 = 72 with 64-bit ids.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

}  // namespace

void QVSDiscussRequest::get(const std::string& path, QVSResponseBlock success, QVSErrorBlock fail) {
    networkManager->shareNetworkEngine().GETJson(path, nullptr, nullptr, std::move(success), std::move(fail));
}

void QVSDiscussRequest::postJson(const std::string& path, const Params& body, QVSResponseBlock success,
                                 QVSErrorBlock fail) {
    static const json none;  // only a dictionary goes out as a body
    // Both branches are const json lvalues, so this binds a reference without copying the body.
    const json& sent = body.is_object() ? body : none;
    networkManager->shareNetworkEngine().POSTJson8Json(path, sent, nullptr, std::move(success), std::move(fail));
}

void QVSDiscussRequest::postForm(const std::string& path, QVSResponseBlock success, QVSErrorBlock fail) {
    networkManager->shareNetworkEngine().POSTJson(path, json::object(), nullptr, std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDiscuss(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    const int page = pageOf(params);
    std::string path;
    // A missing type reads 0 and selects the full list. Type 2 with page 3 gives
    // "/api/article/listhightlight/3".
    switch (numberOf(params, "type")) {
        case 0: path = format("api/article/list/%d", page); break;
        case 1: path = format("/api/article/listnewest/%d", page); break;
        case 2: path = format("/api/article/listhightlight/%d", page); break;
        default: break;  // no such list: the empty path
    }
    get(path, std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDiscussOwner(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(format("/api/comment/%ld/owner/%ld/%d", idOf(params, "aid"), idOf(params, "userid"), pageOf(params)),
        std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDiscussComments(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(format("/api/comment/%ld/list/%d", idOf(params, "aid"), pageOf(params)), std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDiscussHeadPost(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(format("/api/article/one/%ld", idOf(params, "aid")), std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDetailComments(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(format("/api/comment/sub/%ld/list/%d", idOf(params, "cid"), pageOf(params)), std::move(success),
        std::move(fail));
}

void QVSDiscussRequest::requestMyCommentSkip(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(format("/api/comment/skip/%ld/%ld", idOf(params, "aid"), idOf(params, "cid")), std::move(success),
        std::move(fail));
}

void QVSDiscussRequest::requestSendPost(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    postJson("/api/article/publish", params, std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestSendComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    // The aid read for the path also stays in the body, because params is forwarded whole.
    postJson(format("/api/comment/%ld/publish", idOf(params, "aid")), params, std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestSendReplyComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    const json* content = DictionaryExtension::objectForKey(params, "content");
    // Built anew instead of forwarding params, so cid goes out only in the path; missing content
    // is sent as "".
    json body{{"content", content ? qvs::looseString(*content) : std::string()}};
    // The doubled braces make an object; a single pair would become the array ["userid", 7]. With
    // content "hi" and userid 7 the body is {"content": "hi", "touser": {"userid": 7}}.
    if (long touser = idOf(params, "userid"); touser != 0) body["touser"] = {{"userid", touser}};
    postJson(format("/api/comment/sub/%ld/publish", idOf(params, "cid")), body, std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDiscussDelete(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    postForm(format("/api/article/%ld/delete", idOf(params, "aid")), std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDeleteReplyComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    postForm(format("/api/comment/%ld/delete", idOf(params, "cid")), std::move(success), std::move(fail));
}

void QVSDiscussRequest::requestDeleteComment(const Params&, QVSResponseBlock success, QVSErrorBlock) {
    // The lambda captures the block but not this, so the request object may be gone when the delay
    // ends.
    qvs::RunLoop::main().postDelayed(kDeleteCommentDelay, [success = std::move(success)] {
        if (success) success(nullptr, nullptr);
    });
}
