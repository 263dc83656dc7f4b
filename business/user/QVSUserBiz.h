#pragma once
// The business service of the account domain: login (phone number or social account), SMS
// codes, registration, password reset, profile completion and logout; the person record, the
// paged lists of a user's and one's own diaries, posts, likes, replies and messages; batched
// likes, profile updates, the doctor's application, reports, the version check and share
// records; and the two background reads of the liked-ids cache and the unread-message poll.
// Main thread only. Each call makes its own QVSUserRequest.
//
// Login never stores the user: the login screen decides, with QVSUserDataCenter, whether the
// returned user is complete enough to be stored.
//
// Batched likes that fail to reach the server are kept here and go out with the next batch of
// the same kind, so a screen may empty its own batch whatever the answer; a batch the server
// answers, even with a refusal, is done with. Logout drops what is kept.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/frame/QVSBasicBiz.h"

class QVSUserInfoBean;
class QVSPersonInfoBean;
class QVSLiveBean;
class QVSDiscussBean;
class QVSMyReplyBean;
class QVSMyMessageBean;
class QVSAppUpdateBean;
class QVSUserRequest;

class QVSUserBiz : public QVSBasicBiz {
public:
    // Setting: the text appended to the device identifier before it is digested for the SMS
    // requests; the server holds the same.
    static constexpr char kDeviceCodeKeySetting[] = "smsDeviceCodeKey";
    // Shown when profile completion returns a user whose profile is incomplete.
    static constexpr char kIncompleteProfileMessage[] = "服务器获取用户资料不全";
    // Shown when a complete user cannot be kept because the phone cannot write its archive.
    static constexpr char kProfileNotSavedMessage[] = "用户资料无法保存到手机";

    // Success shapes. The code is 0 (from the server).
    using DoneBlock = std::function<void(long code)>;
    using UserBlock = std::function<void(long code, const std::shared_ptr<QVSUserInfoBean>& user)>;
    using PersonBlock = std::function<void(long code, const std::shared_ptr<QVSPersonInfoBean>& person)>;
    using LiveListBlock = std::function<void(long code, const std::vector<std::shared_ptr<QVSLiveBean>>& lives)>;
    using DiscussListBlock =
        std::function<void(long code, const std::vector<std::shared_ptr<QVSDiscussBean>>& discusses)>;
    using ReplyListBlock = std::function<void(long code, const std::vector<std::shared_ptr<QVSMyReplyBean>>& replies)>;
    using MessageListBlock =
        std::function<void(long code, const std::vector<std::shared_ptr<QVSMyMessageBean>>& messages)>;
    // The whole reply as received; nullptr when it was not JSON.
    using ReplyBlock = std::function<void(long code, const nlohmann::json* reply)>;
    using AppUpdateBlock = std::function<void(long code, const QVSAppUpdateBean& update)>;
    // Liked ids: "%ld" of each id → 1.
    using LikedIdsBlock = std::function<void(long code, const std::map<std::string, long>& likedIds)>;
    // The "msgNum" of the reply as received; nullptr when the reply had none.
    using CountBlock = std::function<void(long code, const nlohmann::json* count)>;

    static QVSUserBiz& shareInstance();

    // --- Account ---

    // "api/user/login" ({"loginCode", "password": MD5}) or, with isThirdParty, "api/user/thirdlogin"
    // (the social platform's data). A social-account user takes the profile fields the server
    // left blank from `params`. Refused or unreadable: failure(-1) and a toast.
    void requestLoginUser(const nlohmann::json& params, bool isThirdParty, UserBlock success, QVSFailBlock fail);
    // {"mn": phone number, "devcode": device identifier}: the number goes out enciphered, the
    // identifier digested with the device-code key, and unchanged as the header "devcode".
    void requestSMSFromRegUser(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    void requestSMSFromResetPassword(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    // {"loginCode", "password": MD5, "checkCode"}, sent unchanged.
    void requestRegisterUser(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    // {"mn": the plain phone number, "checkCode"}, sent unchanged.
    void requestCheckFromResetPassword(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    // {"loginCode", "password": MD5 of the new one, "checkCode"}, sent unchanged.
    void requestResetPassword(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    // Profile completion: the server's user is stored in the data centre; a user it refuses as
    // incomplete gives failure(0) and "服务器获取用户资料不全", one it cannot write failure(0)
    // and "用户资料无法保存到手机".
    void requestUpdateUserInfo(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    // No server call, in this order: signs out of the social platform, forgets the user,
    // deletes the cookie, stops and empties the liked ids, stops the poll, empties the image
    // memory cache; then drops the likes kept for resending. Cannot fail.
    void loginOut();

    // What logout asks of the layers above this one, registered by them at launch (nothing is
    // called while none is registered): the social-platform sign-out
    // (QVSThirdPartyFactory::loginout) and the emptying of the image download cache's memory
    // (its disk cache stays).
    static void setSocialSignOut(std::function<void()> signOut);
    static void setImageMemoryCacheClearer(std::function<void()> clear);

    // --- Person record and lists ---

    // {"userid"}. A reply without JSON gives failure(0) without a toast.
    void requestUserInfo(const nlohmann::json& params, PersonBlock success, QVSFailBlock fail);
    // Paged lists: `params` is the screen's dictionary ("page", "userid" where the path has
    // one); "hasNext" is written back into it. type 0 the first page, else a further page.
    void requestUserLive(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    // One's own diaries.
    void requestMyLike(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    void requestUserDiscuss(QVSPagedParams params, long type, DiscussListBlock success, QVSFailBlock fail);
    void requestUserLikeDiscuss(QVSPagedParams params, long type, DiscussListBlock success, QVSFailBlock fail);
    // Liked diary records, each showing the record's own like count.
    void requestUserLikeLive(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    void requestMyComment(QVSPagedParams params, long type, ReplyListBlock success, QVSFailBlock fail);
    void requestMyMessage(QVSPagedParams params, long type, MessageListBlock success, QVSFailBlock fail);

    // One list element to one bean.
    static std::shared_ptr<QVSLiveBean> convertLiveBean(const nlohmann::json& dic);
    static std::shared_ptr<QVSDiscussBean> convertDiscussBean(const nlohmann::json& dic);
    static std::shared_ptr<QVSMyReplyBean> convertMyReplyBean(const nlohmann::json& dic);
    static std::shared_ptr<QVSMyMessageBean> convertMyMessageBean(const nlohmann::json& dic);

    // --- Likes, updates, reports, shares, version ---

    // {"like": {id text: state}} for records and posts, and for comments. The reply goes to
    // `success` unchecked; an engine failure to `fail`; no toast either way.
    void requestLikeLive(const nlohmann::json& params, ReplyBlock success, QVSFailBlock fail);
    void requestLikeComment(const nlohmann::json& params, ReplyBlock success, QVSFailBlock fail);
    // The whole edited record (QVSPersonInfoBean's getUserDic / getDoctorDic / getHospitalDic).
    // Refused: failure(code) and a toast; otherwise, a reply without JSON included, success.
    void requestPersonInfoUpdate(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    void requestDoctorInfoUpdate(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    void requestHospitalInfoUpdate(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    // A doctor record's getDoctorDic. Only "code" is looked at.
    void requestDoctorJoin(const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);
    // {"aid", "type"}: the reply unchecked, failures without a toast.
    void requestReport(const nlohmann::json& params, ReplyBlock success, QVSFailBlock fail);
    // {"gid"} or {"bid", "aid"}: sent, and nobody hears of the answer.
    void requestShareRecord(const nlohmann::json& params, ReplyBlock success, QVSFailBlock fail);
    // "/api/version": no toast; a refused reply calls nothing.
    void requestAppUpdate(AppUpdateBlock success, QVSFailBlock fail);

    // --- Background reads (no toast; a refused reply calls nothing) ---

    // The ids the signed-in user likes. A reply without a list (no JSON) calls nothing, so the
    // cache keeps its ids.
    void requestMyLikes(LikedIdsBlock success, QVSFailBlock fail);
    // The unread-message count.
    void requestUserMessageCount(const nlohmann::json& params, CountBlock success, QVSFailBlock fail);

    // Tests: drops the likes kept for resending.
    void resetForTesting();

private:
    QVSUserBiz() = default;

    // Likes of one kind that have not reached the server yet.
    struct LikeBatch {
        std::shared_ptr<nlohmann::json> pending;        // id text → state, to go with the next send
        std::map<std::string, std::uint64_t> lastSend;  // id text → serial of the send carrying its newest state
        std::uint64_t serial = 0;
    };
    using LikeSend = void (QVSUserRequest::*)(const nlohmann::json&, QVSResponseBlock, QVSErrorBlock);
    void sendLikes(LikeBatch& batch, LikeSend send, const nlohmann::json& params, ReplyBlock success,
                   QVSFailBlock fail);
    static void likesFinished(LikeBatch& batch, std::uint64_t serial, const nlohmann::json& sent, bool delivered);
    void dropKeptLikes();
    void sendSMS(bool forReset, const nlohmann::json& params, DoneBlock success, QVSFailBlock fail);

    // Logout empties both, so a send of the signed-out user that fails late is not kept.
    LikeBatch liveLikes_;
    LikeBatch commentLikes_;
};
