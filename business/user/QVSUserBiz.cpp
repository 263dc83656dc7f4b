/*
 * Sends the requests of the account domain and turns their replies into beans, codes and toasts
 * for the screens. A request call hands a reply handler and a failure handler to a short-lived
 * request object; handlers written out here read the envelope first, then choose between success
 * and refusal. The paged lists share one path that converts each element to a bean. Likes of
 * records and of comments share another, which holds undelivered states in this object until the
 * next send of their kind. Logout clears that store along with the current user, the cookies and
 * the liked ids.
 */
#include "business/user/QVSUserBiz.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/user/QVSAppUpdateBean.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSMyMessageBean.h"
#include "business/user/QVSMyReplyBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "business/user/QVSUserRequest.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"

using nlohmann::json;

namespace {

// The envelope of a reply; JSON that is not an envelope (a list, a bare null) counts as
// malformed, only a reply that did not parse as missing.
QVSServerEnvelope envelopeOf(const json* reply) {
    auto envelope = QVSServerEnvelope::read(reply);
    // Callers that test only `malformed`, such as the doctor's application, depend on this: a bare
    // list would otherwise pass them as a merely missing envelope.
    if (envelope.missing && reply) envelope.missing = false, envelope.malformed = true;
    return envelope;
}

// Stricter than a null test: a list, a number or a string in `obj` fails here too, so the beans
// built after it start from a dictionary.
bool hasObject(const QVSServerEnvelope& envelope) { return envelope.obj && envelope.obj->is_object(); }

// Gives a shared JSON null for an absent key or a receiver that is not a dictionary, so a lookup
// never throws. A found member is a reference into `dic` and must not outlive it.
const json& member(const json& dic, const char* key) {
    static const json none;
    if (!dic.is_object()) return none;
    auto found = dic.find(key);
    return found == dic.end() ? none : *found;
}

// The setter and logout reach the same slot through this reference. Until something is registered
// the function is empty and tests false, which is how logout knows to skip it.
std::function<void()>& socialSignOut() {
    static std::function<void()> signOut;
    return signOut;
}

std::function<void()>& imageMemoryCacheClearer() {
    static std::function<void()> clear;
    return clear;
}

// Gives one bean per element in the list's order. Nothing is filtered out, so the result has as
// many entries as the server's list, even where an element is not a dictionary.
template <class Bean>
std::vector<std::shared_ptr<Bean>> convertAll(const json& listData, std::shared_ptr<Bean> (*convert)(const json&)) {
    std::vector<std::shared_ptr<Bean>> beans;
    beans.reserve(listData.size());
    for (const auto& element : listData) beans.push_back(convert(element));
    return beans;
}

using RequestMethod = void (QVSUserRequest::*)(const json&, QVSResponseBlock, QVSErrorBlock);

// A paged list: the guarded list reply with the reporting failure; the screen's dictionary
// goes out as it stands and gets "hasNext" back.
template <class Bean>
void requestList(QVSUserBiz& biz, RequestMethod method, QVSPagedParams params, long type,
                 std::function<void(long, const std::vector<std::shared_ptr<Bean>>&)> success, QVSFailBlock fail,
                 std::shared_ptr<Bean> (*convert)(const json&)) {
    auto onList = [success = std::move(success), convert](const json& list) {
        if (success) success(0, convertAll(list, convert));
    };
    // The copy has to be taken first, because the next statement moves `params` into the reply
    // handler. It also keeps the query apart from the "hasNext" written into the screen's
    // dictionary later. Without a dictionary the query is a JSON null.
    const json query = params ? *params : json();
    QVSUserRequest request;
    (request.*method)(query, biz.guardedListReply(type, std::move(params), std::move(onList), fail),
                      biz.reportingFailure(fail));
}

// Success with nothing, for the forms whose continuation gets no payload or ignores it.
std::function<void()> nothing(QVSUserBiz::DoneBlock success) {
    return [success = std::move(success)] {
        if (success) success(0);
    };
}
// Adapts a block that takes only a code to the base class's handlers that deliver a payload; an
// empty block is allowed and simply not called.
std::function<void(const json*)> ignoringPayload(QVSUserBiz::DoneBlock success) {
    return [success = std::move(success)](const json*) {
        if (success) success(0);
    };
}

}  // namespace

// The instance is never deleted, so handlers may capture `this` or one of its like batches by
// reference, however late the answer arrives.
QVSUserBiz& QVSUserBiz::shareInstance() {
    static QVSUserBiz* instance = new QVSUserBiz;  // lives until the process ends
    return *instance;
}

// --- Account ---

void QVSUserBiz::requestLoginUser(const json& params, bool isThirdParty, UserBlock success, QVSFailBlock fail) {
    // Only a social login needs its parameters again when the answer comes. For a phone login
    // `sent` stays a JSON null, so the login data is not held by the handler while the request
    // runs.
    auto onReply = [this, sent = isThirdParty ? params : json(), isThirdParty, success = std::move(success), fail](
                       const json* reply, const qvs::HttpResponse*) {
        auto envelope = envelopeOf(reply);
        // Each refusal gives -1, whatever code the server sent, and the screen's block runs before
        // the toast is posted. The error is null because the engine itself did not fail.
        auto refuse = [&](const json* message) {
            if (fail) fail(-1, nullptr);
            postServerErrorMessage(message, -1);
        };
        if (envelope.missing || envelope.malformed) return refuse(nullptr);
        // The server's own message is used only when the envelope was readable. A code of 5, or a
        // code of 0 with no object, ends here; a code of 0 with a list as its object passes on and
        // is refused below without a message.
        if (envelope.code != 0 || !envelope.obj || envelope.obj->is_null()) return refuse(envelope.message);
        if (!hasObject(envelope)) return refuse(nullptr);  // a user we cannot read
        auto user = std::make_shared<QVSUserInfoBean>(envelope.obj);
        // Must run before `success`, so that the login screen judges completeness on the merged
        // profile.
        if (isThirdParty) user->refreshInfoFromThirdParty(sent);
        if (success) success(0, user);
    };
    QVSUserRequest request;
    if (isThirdParty)
        request.requestLoginWith3rd(params, std::move(onReply), reportingFailure(fail));
    else
        request.requestLogin(params, std::move(onReply), reportingFailure(fail));
}

// Common to both SMS requests, which differ only in the request method called at the end. Just
// "mn" and "devcode" are taken from `params`; other members are not sent.
void QVSUserBiz::sendSMS(bool forReset, const json& params, DoneBlock success, QVSFailBlock fail) {
    const std::string phone = qvs::looseString(member(params, "mn"));
    const std::string deviceCode = qvs::looseString(member(params, "devcode"));
    // Read from the settings on each call, so a changed key applies from the next request on.
    const std::string key = qvs::Settings::shared().string(kDeviceCodeKeySetting);
    // The order of the joined text matters to the digest: device code "abc" with key "k" digests
    // "abck", not "kabc".
    const json body{{"mn", QVSTypeConverter::getHexAESString(phone)},
                    {"devcode", StringExtension::MD5(deviceCode + key)}};
    // The undigested identifier must be the same value that went into the digest above, since the
    // two travel together.
    const json headers{{"devcode", deviceCode}};
    auto onReply = acknowledgedReply(nothing(std::move(success)), fail);
    QVSUserRequest request;
    if (forReset)
        request.requestResetPasswordSMS(body, headers, std::move(onReply), reportingFailure(fail));
    else
        request.requestRegisterSMS(body, headers, std::move(onReply), reportingFailure(fail));
}

void QVSUserBiz::requestSMSFromRegUser(const json& params, DoneBlock success, QVSFailBlock fail) {
    sendSMS(false, params, std::move(success), std::move(fail));
}

void QVSUserBiz::requestSMSFromResetPassword(const json& params, DoneBlock success, QVSFailBlock fail) {
    sendSMS(true, params, std::move(success), std::move(fail));
}

void QVSUserBiz::requestRegisterUser(const json& params, DoneBlock success, QVSFailBlock fail) {
    // Both handlers get a copy of `fail`. The order in which arguments are evaluated is not fixed,
    // so moving it into one could leave the other with an empty block.
    QVSUserRequest().requestRegister(params, acknowledgedReply(nothing(std::move(success)), fail),
                                     reportingFailure(fail));
}

void QVSUserBiz::requestCheckFromResetPassword(const json& params, DoneBlock success, QVSFailBlock fail) {
    QVSUserRequest().requestResetPasswordCheck(params, acknowledgedReply(nothing(std::move(success)), fail),
                                               reportingFailure(fail));
}

void QVSUserBiz::requestResetPassword(const json& params, DoneBlock success, QVSFailBlock fail) {
    QVSUserRequest().requestResetPassword(params, acknowledgedReply(nothing(std::move(success)), fail),
                                          reportingFailure(fail));
}

void QVSUserBiz::requestUpdateUserInfo(const json& params, DoneBlock success, QVSFailBlock fail) {
    auto onReply = [this, success = std::move(success), fail](const json* reply, const qvs::HttpResponse*) {
        auto envelope = envelopeOf(reply);
        // Refusals here give code 0, the same number as success, so a caller has to tell them
        // apart by which block runs and not by the code.
        auto refuse = [&](const json* message) {
            if (fail) fail(0, nullptr);
            postServerErrorMessage(message, 0);
        };
        if (envelope.missing || envelope.malformed) return refuse(nullptr);
        if (envelope.code != 0 || !envelope.obj || envelope.obj->is_null()) return refuse(envelope.message);
        if (!hasObject(envelope)) return refuse(nullptr);
        auto user = std::make_shared<QVSUserInfoBean>(envelope.obj);
        // Tested before storing, so an incomplete user leaves the data centre as it was.
        if (QVSUserDataCenter::isNeedFillProfile(user)) {
            // `refuse` takes a pointer to JSON, so the text needs an object with an address; being
            // static, it is built once and stays valid.
            static const json incomplete = kIncompleteProfileMessage;
            return refuse(&incomplete);
        }
        // A complete user refused all the same: the archive could not be written here.
        if (!QVSUserDataCenter::shareInstance().storeUserInfo(std::move(user))) {
            static const json notSaved = kProfileNotSavedMessage;
            return refuse(&notSaved);
        }
        // Reached only after the user has been stored, so a screen may read the data centre from
        // within this block.
        if (success) success(0);
    };
    QVSUserRequest().requestUserInfoUpdate(params, std::move(onReply), reportingFailure(fail));
}

void QVSUserBiz::loginOut() {
    if (auto& signOut = socialSignOut()) signOut();
    QVSUserDataCenter::shareInstance().removeCurrentUser();
    QVSNetworkManager::defaultManager().shareNetworkEngine().deleteCookies();
    QVSMyLikeHandler::defaultHandler().cancelMyLike();
    QVSGetMessageCountHandler::shareInstance().cancelHandler();
    if (auto& clear = imageMemoryCacheClearer()) clear();
    // Likes of the signed-out user must not go out under the next one's cookie.
    dropKeptLikes();
    // Last, so that screens rebuilding their rows read the emptied liked ids.
    qvs::NotificationCenter::defaultCenter().post(QVSUSERCHANGENOTIFICATION);
}

// A later registration replaces the earlier one, and an empty function removes it.
void QVSUserBiz::setSocialSignOut(std::function<void()> signOut) { socialSignOut() = std::move(signOut); }

void QVSUserBiz::setImageMemoryCacheClearer(std::function<void()> clear) {
    imageMemoryCacheClearer() = std::move(clear);
}

// --- Person record and lists ---

void QVSUserBiz::requestUserInfo(const json& params, PersonBlock success, QVSFailBlock fail) {
    auto onReply = [this, success = std::move(success), fail](const json* reply, const qvs::HttpResponse*) {
        // Without JSON the page only resets itself: no toast.
        if (!reply) {
            if (fail) fail(0, nullptr);
            return;
        }
        auto envelope = envelopeOf(reply);
        // Unlike login, this passes the server's code on: code 7 gives failure(7) and a toast with
        // 7. A reply that cannot be read, or one that lacks a usable object, gives 0.
        auto refuse = [&](long code, const json* message) {
            if (fail) fail(code, nullptr);
            postServerErrorMessage(message, code);
        };
        // `missing` needs no test here: a null reply has already returned, and envelopeOf turns
        // every other missing envelope into a malformed one.
        if (envelope.malformed) return refuse(0, nullptr);
        if (envelope.code != 0) return refuse(envelope.code, envelope.message);
        if (!envelope.obj || envelope.obj->is_null()) return refuse(0, envelope.message);
        if (!hasObject(envelope)) return refuse(0, nullptr);
        if (success) success(0, std::make_shared<QVSPersonInfoBean>(envelope.obj));
    };
    QVSUserRequest().requestUserInfo(params, std::move(onReply), reportingFailure(fail));
}

// The converters are static so that their addresses fit the plain function pointer that
// requestList takes.
std::shared_ptr<QVSLiveBean> QVSUserBiz::convertLiveBean(const json& dic) {
    return std::make_shared<QVSLiveBean>(&dic);
}

std::shared_ptr<QVSDiscussBean> QVSUserBiz::convertDiscussBean(const json& dic) {
    return std::make_shared<QVSDiscussBean>(&dic);
}

std::shared_ptr<QVSMyReplyBean> QVSUserBiz::convertMyReplyBean(const json& dic) {
    return std::make_shared<QVSMyReplyBean>(&dic);
}

std::shared_ptr<QVSMyMessageBean> QVSUserBiz::convertMyMessageBean(const json& dic) {
    return std::make_shared<QVSMyMessageBean>(&dic);
}

void QVSUserBiz::requestUserLive(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    // The bean type is deduced from the success block and the converter together, so the two must
    // name the same bean or the call does not compile.
    requestList(*this, &QVSUserRequest::requestUserLive, std::move(params), type, std::move(success), std::move(fail),
                &convertLiveBean);
}

void QVSUserBiz::requestMyLike(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    // Calls requestMyLive in spite of this method's name; liked records come from
    // requestUserLikeLive below.
    requestList(*this, &QVSUserRequest::requestMyLive, std::move(params), type, std::move(success), std::move(fail),
                &convertLiveBean);
}

void QVSUserBiz::requestUserDiscuss(QVSPagedParams params, long type, DiscussListBlock success, QVSFailBlock fail) {
    requestList(*this, &QVSUserRequest::requestUserDiscuss, std::move(params), type, std::move(success),
                std::move(fail), &convertDiscussBean);
}

void QVSUserBiz::requestUserLikeDiscuss(QVSPagedParams params, long type, DiscussListBlock success, QVSFailBlock fail) {
    requestList(*this, &QVSUserRequest::requestUserLikeDiscuss, std::move(params), type, std::move(success),
                std::move(fail), &convertDiscussBean);
}

void QVSUserBiz::requestUserLikeLive(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    // Runs between the conversion and the screen's block, so the screen sees only the adjusted
    // count. With `sublike` 0 a liked record shows 1 and an unliked one 0; with `sublike` 5 both
    // show 5.
    auto withOwnCounts = [success = std::move(success)](long code,
                                                        const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
        // A liked record shows its own like count, not its series', and never fewer than 1
        // while the liked ids say the user likes it.
        for (const auto& live : lives) live->like = live->isLike && live->sublike < 1 ? 1 : live->sublike;
        if (success) success(code, lives);
    };
    // The bean type has to be spelled out, as it cannot be deduced from a lambda.
    requestList<QVSLiveBean>(*this, &QVSUserRequest::requestUserLikeLive, std::move(params), type,
                             std::move(withOwnCounts), std::move(fail), &convertLiveBean);
}

void QVSUserBiz::requestMyComment(QVSPagedParams params, long type, ReplyListBlock success, QVSFailBlock fail) {
    requestList(*this, &QVSUserRequest::requestMyComment, std::move(params), type, std::move(success), std::move(fail),
                &convertMyReplyBean);
}

void QVSUserBiz::requestMyMessage(QVSPagedParams params, long type, MessageListBlock success, QVSFailBlock fail) {
    requestList(*this, &QVSUserRequest::requestMyMessage, std::move(params), type, std::move(success), std::move(fail),
                &convertMyMessageBean);
}

// --- Likes, updates, reports, shares, version ---

void QVSUserBiz::sendLikes(LikeBatch& batch, LikeSend send, const json& params, ReplyBlock success, QVSFailBlock fail) {
    // What failed before goes first; the caller's newer states replace it.
    auto like = std::make_shared<json>(batch.pending ? std::move(*batch.pending) : json::object());
    // The move above emptied the JSON but left the pointer set. Without the reset, the next send
    // would start from that JSON null instead of an empty dictionary.
    batch.pending.reset();
    // Kept {"7": 1, "8": 1} with a given {"7": 0} sends {"7": 0, "8": 1}. When "like" is absent or
    // not a dictionary, only the kept states go out.
    if (const json& given = member(params, "like"); given.is_object()) {
        for (const auto& [id, state] : given.items()) (*like)[id] = state;
    }
    // Marks this send as the owner of each id it carries. An earlier send still under way loses
    // the ids that are repeated here, and its outcome no longer counts for them.
    const std::uint64_t serial = ++batch.serial;
    for (const auto& [id, state] : like->items()) batch.lastSend[id] = serial;

    // `like` is shared by both handlers, because the states are needed again if this send fails.
    // The batch is settled before the caller's block runs, so a new send started from that block
    // already includes what was kept.
    auto onReply = [&batch, serial, like, success = std::move(success)](const json* reply, const qvs::HttpResponse*) {
        // An answer that is not JSON did not come from the server that takes likes: keep them.
        likesFinished(batch, serial, *like, reply != nullptr);
        // Called even when the reply was not JSON, so the block must expect a null pointer.
        if (success) success(0, reply);
    };
    auto onFail = [&batch, serial, like, fail = std::move(fail)](const QVSNetworkError& error,
                                                                 const qvs::HttpResponse*) {
        // An engine failure counts as undelivered, so these states return to the batch unless a
        // newer send has taken over their ids.
        likesFinished(batch, serial, *like, false);
        if (fail) fail(error.code(), &error);
    };
    QVSUserRequest request;
    (request.*send)(json{{"like", *like}}, std::move(onReply), std::move(onFail));
}

// Settles one send, id by id. Say send 1 carries "7": 1 and send 2 carries "7": 0, so the newest
// serial for "7" is 2. If send 1 fails, its 1 is ignored; if send 2 fails, 0 is kept for the next
// batch. Answers may therefore arrive in either order without an old state replacing a newer one.
void QVSUserBiz::likesFinished(LikeBatch& batch, std::uint64_t serial, const json& sent, bool delivered) {
    for (const auto& [id, state] : sent.items()) {
        auto last = batch.lastSend.find(id);
        // A later send carries a newer state of this id (or logout dropped it): leave that be.
        if (last == batch.lastSend.end() || last->second != serial) continue;
        // Removed whether delivered or not, so `lastSend` lists only ids still under way. An id is
        // thus never in `lastSend` and `pending` at once.
        batch.lastSend.erase(last);
        if (delivered) continue;
        // A null `pending` means nothing is kept; the dictionary is created with the first
        // undelivered state.
        if (!batch.pending) batch.pending = std::make_shared<json>(json::object());
        (*batch.pending)[id] = state;
    }
}

void QVSUserBiz::requestLikeLive(const json& params, ReplyBlock success, QVSFailBlock fail) {
    // Records and comments have separate batches because they go to different requests, and the
    // same id text in both would otherwise overwrite one state with the other.
    sendLikes(liveLikes_, &QVSUserRequest::requestLikeLive, params, std::move(success), std::move(fail));
}

void QVSUserBiz::requestLikeComment(const json& params, ReplyBlock success, QVSFailBlock fail) {
    sendLikes(commentLikes_, &QVSUserRequest::requestLikeComment, params, std::move(success), std::move(fail));
}

void QVSUserBiz::requestPersonInfoUpdate(const json& params, DoneBlock success, QVSFailBlock fail) {
    // The payload is dropped, so success carries only a code; the updated record is neither read
    // nor stored here.
    QVSUserRequest().requestUserUpdate(params, unguardedReply(ignoringPayload(std::move(success)), fail),
                                       reportingFailure(fail));
}

void QVSUserBiz::requestDoctorInfoUpdate(const json& params, DoneBlock success, QVSFailBlock fail) {
    QVSUserRequest().requestDoctorInfoUpdate(params, unguardedReply(ignoringPayload(std::move(success)), fail),
                                             reportingFailure(fail));
}

void QVSUserBiz::requestHospitalInfoUpdate(const json& params, DoneBlock success, QVSFailBlock fail) {
    QVSUserRequest().requestHospitalInfoUpdate(params, unguardedReply(ignoringPayload(std::move(success)), fail),
                                               reportingFailure(fail));
}

void QVSUserBiz::requestDoctorJoin(const json& params, DoneBlock success, QVSFailBlock fail) {
    auto onReply = [this, success = std::move(success), fail](const json* reply, const qvs::HttpResponse*) {
        auto envelope = envelopeOf(reply);
        // The object is not examined, so code 0 without a payload is a success. A malformed
        // envelope is refused whatever its code says.
        if (envelope.malformed || envelope.code != 0) {
            if (fail) fail(envelope.code, nullptr);
            // The message of a malformed envelope is not used; a readable refusal passes on the
            // server's text and code, after the screen's block has run.
            postServerErrorMessage(envelope.malformed ? nullptr : envelope.message, envelope.code);
            return;
        }
        if (success) success(0);
    };
    QVSUserRequest().requestDoctorJoin(params, std::move(onReply), reportingFailure(fail));
}

void QVSUserBiz::requestReport(const json& params, ReplyBlock success, QVSFailBlock fail) {
    // The server's code is not looked at, so `success` also runs for a refused report, and a
    // caller who cares must read the reply.
    QVSUserRequest().requestReport(params, uncheckedReply([success = std::move(success)](const json* reply) {
                                       if (success) success(0, reply);
                                   }),
                                   quietFailure(std::move(fail)));
}

void QVSUserBiz::requestShareRecord(const json& params, ReplyBlock /*success*/, QVSFailBlock /*fail*/) {
    // Neither block is kept or called, so a screen must not wait on them.
    QVSUserRequest().requestShareRecord(params, ignoredReply(), ignoredFailure());
}

void QVSUserBiz::requestAppUpdate(AppUpdateBlock success, QVSFailBlock fail) {
    QVSUserRequest().requestVersion(nullptr, quietReply([success = std::move(success)](const json* obj) {
                                        // The bean is a temporary that ends with this call; a
                                        // screen that needs it later has to copy it.
                                        if (success) success(0, QVSAppUpdateBean(obj));
                                    }),
                                    quietFailure(std::move(fail)));
}

// --- Background reads ---

void QVSUserBiz::requestMyLikes(LikedIdsBlock success, QVSFailBlock fail) {
    auto onObj = [success = std::move(success)](const json* obj) {
        // Anything but a list of ids (a reply without JSON included) would empty the cache for
        // nothing: leave it as it is.
        if (!obj || !obj->is_array()) return;
        // An empty list gets this far and reaches `success` as an empty map, so a user without
        // likes does clear the cache.
        std::map<std::string, long> likedIds;
        for (const auto& id : *obj) {
            // Numbers and texts go through the same conversion to form the key. Elements of other
            // kinds are skipped, and a repeated id just sets its entry to 1 again.
            if (id.is_number() || id.is_string()) likedIds[QVSMyLikeHandler::likeKey(qvs::looseInteger(id))] = 1;
        }
        if (success) success(0, likedIds);
    };
    QVSUserRequest().requestMyLikes(nullptr, quietReply(std::move(onObj)), quietFailure(std::move(fail)));
}

void QVSUserBiz::requestUserMessageCount(const json& params, CountBlock success, QVSFailBlock fail) {
    auto onObj = [success = std::move(success)](const json* obj) {
        // Stays null when the object, the key or its value is missing, and `success` is still
        // called then. A count of 0 arrives as a pointer to 0, so the two can be told apart.
        const json* count = nullptr;
        if (obj && obj->is_object()) {
            // Points into the reply and is not a copy, and the kind of the value is not checked;
            // the block must read it before returning.
            if (auto found = obj->find("msgNum"); found != obj->end() && !found->is_null()) count = &*found;
        }
        if (success) success(0, count);
    };
    QVSUserRequest().requestMyMessageCount(params, quietReply(std::move(onObj)), quietFailure(std::move(fail)));
}

void QVSUserBiz::dropKeptLikes() {
    // The serials go on counting, so a late answer to a dropped send never matches a new one.
    for (auto* batch : {&liveLikes_, &commentLikes_}) {
        batch->pending.reset();
        // Sends still under way lose their ids here, so if they fail later, likesFinished finds no
        // entry and keeps nothing.
        batch->lastSend.clear();
    }
}

// The registered logout hooks and the serials are left as they are.
void QVSUserBiz::resetForTesting() { dropKeptLikes(); }
