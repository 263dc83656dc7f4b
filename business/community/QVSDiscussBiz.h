#pragma once
// The business service of the community: the post lists of the community tab (all, newest,
// highlighted) and their cache, a post's head record, the comment floors under a post or a
// diary record (all, the author's only, or the page holding one comment), the sub-comments of
// a floor, and the writes: publishing a post (again after a failure), a comment and a reply,
// deleting a post, a comment or a sub-comment. Main thread only. Each call makes its own
// QVSDiscussRequest.
//
// Paged lists write the server's "hasNext" back into the caller's dictionary before the
// success callback. The first page of a post list is kept in the list's cache file as the
// server sent it, and requestDiscussCacheData() answers it with code 1.
//
// Publishing with photos first uploads them one after another (QVSPhotoBiz); a photo that fails
// stops the publication and is reported through the photo-failure callback only. Every other
// publishing failure reaches the caller as a write's failure does, so that it can tell a lost
// answer from a refusal (QVSBasicBiz::writeMayHaveLanded): failure(-1, nothing) for a reply that
// could not be read, (the server's code, nothing) for a refusal or a yes without its object, and
// (the error's code, the error) when no reply came.

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/frame/QVSBasicBiz.h"
#include "business/photo/QVSPhotoBiz.h"

class QVSDiscussBean;
class QVSReplyBean;
class QVSReplyCommentBean;
class QVSDiscussRequest;

class QVSDiscussBiz : public QVSBasicBiz {
public:
    // List types of the dictionary's "type": the cache also knows 3, the user's own posts.
    static constexpr long kListAll = 0;
    static constexpr long kListNewest = 1;
    static constexpr long kListHighlight = 2;
    static constexpr long kListMine = 3;

    using DiscussList = std::vector<std::shared_ptr<QVSDiscussBean>>;
    using FloorList = std::vector<std::shared_ptr<QVSReplyBean>>;
    using ReplyCommentList = std::vector<std::shared_ptr<QVSReplyCommentBean>>;

    using DiscussListBlock = std::function<void(long code, const DiscussList& discusses)>;
    // Code 1 (from the device); nullptr when no list is kept.
    using CachedDiscussBlock = std::function<void(long code, const DiscussList* discusses)>;
    using FloorListBlock = std::function<void(long code, const FloorList& floors)>;
    using ReplyCommentListBlock = std::function<void(long code, const ReplyCommentList& replies)>;
    using DiscussBlock = std::function<void(long code, const std::shared_ptr<QVSDiscussBean>& discuss)>;
    // A value of the reply as received (what each operation says); nullptr when there is none.
    using ValueBlock = std::function<void(long code, const nlohmann::json* value)>;
    // (index of the photo that failed, upload results of the photos before it).
    using PhotoFailBlock = QVSPhotoBiz::BatchFailBlock;

    static QVSDiscussBiz& shareInstance();

    // --- Reading ---

    // The kept first page of list "type" (0 to 3), read and parsed off the main thread, then
    // answered on the main thread: success(1, posts) with
    // "hasNext" true in `params`, or success(1, nothing) when no list is kept. A kept reply the
    // server had refused gives no callback.
    void requestDiscussCacheData(QVSPagedParams params, CachedDiscussBlock success);
    // Post list "type" (0, 1, 2), "page"; type 0 the first page, else a further page. Posts of a
    // first page carry the list type and, but for the newest list, show the time of their last
    // comment.
    void requestDiscuss(QVSPagedParams params, long type, DiscussListBlock success, QVSFailBlock fail);
    // Floors of "aid" (post or diary record), "page"; each with its sub-comments.
    void requestDiscussComments(QVSPagedParams params, long type, FloorListBlock success, QVSFailBlock fail);
    // The author's floors: "aid", "userid" (the author), "page".
    void requestDiscussOwner(QVSPagedParams params, long type, FloorListBlock success, QVSFailBlock fail);
    // The page of floors of "aid" that holds comment "cid"; "pn" (that page) and "index" (the
    // comment's row) are written back into `params` with "hasNext".
    void requestCommentSkip(QVSPagedParams params, FloorListBlock success, QVSFailBlock fail);
    // What a comment jump wrote back: the page shown ("pn", 1 when missing) and the comment's
    // row on it ("index", -1 when missing); a value of the wrong kind reads as a missing one.
    struct SkipPlace {
        long page = 1;
        long row = -1;
    };
    static SkipPlace skipPlace(const nlohmann::json& params);
    // Sub-comments of floor "cid", "page".
    void requestDetailComments(QVSPagedParams params, long type, ReplyCommentListBlock success, QVSFailBlock fail);
    // Post "aid"; the bean carries the dictionary's "type". `type` is not used.
    void requestDiscussHeadPost(const nlohmann::json& params, long type, DiscussBlock success, QVSFailBlock fail);

    // --- Writing ---

    // {"title", "content"} and the photos to upload first (none: publish at once). success(0,
    // the reply's "obj").
    void requestSendPost(const nlohmann::json& params, const QVSPhotoList& photoes, ValueBlock success,
                         PhotoFailBlock photoFail, QVSFailBlock fail);
    // Again after a failure: `params` may also hold "sendSuccessImgBeans", the results of the
    // uploads that succeeded before, which go first in the post's "photoes"; `photoes` are the
    // photos still to upload.
    void requestReSendPost(const nlohmann::json& params, const QVSPhotoList& photoes, ValueBlock success,
                           PhotoFailBlock photoFail, QVSFailBlock fail);
    // {"aid", "content"}: under a post or a diary record. Without photos the dictionary goes
    // out unchanged.
    void requestSendComment(const nlohmann::json& params, const QVSPhotoList& photoes, ValueBlock success,
                            PhotoFailBlock photoFail, QVSFailBlock fail);
    // {"cid" (the floor), "content", "userid" (the user replied to, 0 for none)}. success(0, the
    // new sub-comment's "cid" as received).
    void requestSendReplyComment(const nlohmann::json& params, ValueBlock success, QVSFailBlock fail);
    // {"aid"} and {"cid"} (a floor or a sub-comment): success(0, the whole reply, nullptr when
    // it was not JSON) whatever its "code"; the caller judges it. Only an engine error fails.
    void requestDiscussDelete(const nlohmann::json& params, ValueBlock success, QVSFailBlock fail);
    void requestDeleteReplyComment(const nlohmann::json& params, ValueBlock success, QVSFailBlock fail);
    // Retired: does nothing and calls nothing.
    void deleteComment(const nlohmann::json& params, ValueBlock success, QVSFailBlock fail);

    // One object of a reply to one bean.
    static std::shared_ptr<QVSDiscussBean> convertDiscussBean(const nlohmann::json& dic);
    static std::shared_ptr<QVSReplyBean> convertReplyBean(const nlohmann::json& dic);
    static std::shared_ptr<QVSReplyCommentBean> convertReplyCommentBean(const nlohmann::json& dic);

private:
    QVSDiscussBiz() = default;

    using RequestMethod = void (QVSDiscussRequest::*)(const nlohmann::json&, QVSResponseBlock, QVSErrorBlock);

    void requestFloors(RequestMethod method, QVSPagedParams params, long type, bool isSkip, FloorListBlock success,
                       QVSFailBlock fail);
    // Uploads the photos (if any), then sends the body that `body` builds from their results
    // (nullptr without photos) with `method`.
    void publish(RequestMethod method, const QVSPhotoList& photoes,
                 std::function<nlohmann::json(const nlohmann::json* results)> body, ValueBlock success,
                 PhotoFailBlock photoFail, QVSFailBlock fail);
    QVSResponseBlock publishingReply(ValueBlock success, QVSFailBlock fail);
    QVSErrorBlock publishingFailure(QVSFailBlock fail);
};
