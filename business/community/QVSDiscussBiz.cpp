/*
 * Sends community requests and turns their answers into beans or raw values for the caller's
 * callbacks. A read copies the caller's dictionary into a query, wraps its continuation in the
 * guards of the base class, and converts the list once a reply passes them. Floor lists share
 * requestFloors(), and publishing with photos goes through publish(), which uploads first and
 * sends afterwards. The paged dictionary is shared with the callbacks, so what they write into it
 * is visible to the caller when success runs.
 */
#include "business/community/QVSDiscussBiz.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/QVSDBFramework/QVSDiscussService.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussRequest.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/frame/QVSBeanList.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace {

// The dictionary's list type; nothing when it has none.
std::optional<long> listTypeOf(const json& params) {
    const json* type = DictionaryExtension::objectForKey(params, "type");
    // A JSON null counts as no type, so each user applies its own default: the cache read takes 0
    // and the first-page save takes kListAll.
    if (!type || type->is_null()) return std::nullopt;
    return qvs::looseInteger(*type);
}

// Stores a value of the reply under the same key, as received; a missing one removes the key.
void storeAsReceived(json& params, const json& obj, const char* key) {
    // No conversion happens here; skipPlace() does the reading later. Erasing matters because the
    // dictionary is reused: a value left from an earlier jump would otherwise pass for the new
    // one.
    if (const json* value = DictionaryExtension::objectForKey(obj, key))
        params[key] = *value;
    else
        params.erase(key);
}

// Each element becomes a floor holding its sub-comments, the first of them marked.
QVSDiscussBiz::FloorList floorsOf(const json& listData) {
    QVSDiscussBiz::FloorList floors;
    floors.reserve(listData.size());
    for (const auto& element : listData) {
        auto floor = QVSDiscussBiz::convertReplyBean(element);
        // Made before the check below, so a floor whose "subComments" is missing or not an array
        // still gets an empty list rather than a null pointer.
        auto replys = std::make_shared<QVSDiscussBiz::ReplyCommentList>();
        const json* subComments = DictionaryExtension::objectForKey(element, "subComments");
        if (subComments && subComments->is_array()) {
            for (const auto& sub : *subComments) {
                auto reply = QVSDiscussBiz::convertReplyCommentBean(sub);
                // Must run before push_back(): the list is empty only for the first sub-comment,
                // so three of them get true, false, false.
                reply->isonefloor = replys->empty();
                replys->push_back(std::move(reply));
            }
        }
        floor->replys = std::move(replys);
        // A floor without a number reads as 0 and is therefore not marked as the first floor.
        floor->isOnefloor = floor->floor.value_or(0) == 1;
        floors.push_back(std::move(floor));
    }
    return floors;
}

// The list forms hand their continuation only "listData"; this lets it see the whole reply
// it came with (valid while the reply is being handled).
class ReplyPeek {
public:
    // Wraps the outermost reply block: it notes the reply, runs the inner block, then clears the
    // note so that no pointer to a finished reply remains. reply() is therefore useful only inside
    // `inner`, and gives a null value at other times.
    QVSResponseBlock around(QVSResponseBlock inner) const {
        return [current = current_, inner = std::move(inner)](const json* reply, const qvs::HttpResponse* response) {
            *current = reply;
            if (inner) inner(reply, response);
            *current = nullptr;
        };
    }
    const json& reply() const {
        static const json none;
        return *current_ ? **current_ : none;
    }

private:
    // Shared, because the peek is copied into the list continuation while the wrapper made by
    // around() holds the same slot. With a plain member the continuation would look at its own
    // copy and never see the reply.
    std::shared_ptr<const json*> current_ = std::make_shared<const json*>(nullptr);
};

// Only a non-empty list of upload results counts.
bool hasResults(const json& results) { return results.is_array() && !results.empty(); }

// The post's own fields, copied where the dictionary has them.
json postBody(const json& params) {
    // Starting from an empty object keeps helper keys of the caller, such as
    // "sendSuccessImgBeans", out of the body that is sent.
    json body = json::object();
    for (const char* key : {"title", "content"}) {
        if (params.is_object() && params.contains(key)) body[key] = params[key];
    }
    return body;
}

}  // namespace

// Allocated and never deleted, so blocks that capture `this` can still run late in the process
// without meeting a destroyed service.
QVSDiscussBiz& QVSDiscussBiz::shareInstance() {
    static QVSDiscussBiz* instance = new QVSDiscussBiz;  // lives until the process ends
    return *instance;
}

// Does not return nullptr: a null JSON value gives a bean of defaults, which
// requestDiscussHeadPost() relies on when the reply has no object. The bean's type stays unset, as
// it is not read from the reply; callers set it.
std::shared_ptr<QVSDiscussBean> QVSDiscussBiz::convertDiscussBean(const json& dic) {
    return std::make_shared<QVSDiscussBean>(&dic);
}

std::shared_ptr<QVSReplyBean> QVSDiscussBiz::convertReplyBean(const json& dic) {
    return std::make_shared<QVSReplyBean>(&dic);
}

std::shared_ptr<QVSReplyCommentBean> QVSDiscussBiz::convertReplyCommentBean(const json& dic) {
    return std::make_shared<QVSReplyCommentBean>(&dic);
}

// --- Reading ---

void QVSDiscussBiz::requestDiscussCacheData(QVSPagedParams params, CachedDiscussBlock success) {
    const json none;
    const json& dic = params ? *params : none;
    // Read now and captured by value, so a later change to the shared dictionary cannot relabel
    // the posts.
    const auto listType = listTypeOf(dic);
    auto answer = [listType, params = std::move(params), success = std::move(success)](const json& document) {
        // A kept list is a reply object; anything else reads as no list.
        if (!document.is_object()) {
            // The null pointer means that nothing is kept. A kept reply without posts takes the
            // path below instead and answers with a pointer to an empty list.
            if (success) success(1, nullptr);
            return;
        }
        if (const json* code = DictionaryExtension::objectForKey(document, "code");
            code && qvs::looseInteger(*code) != 0)
            return;
        const json* listData = DictionaryExtension::objectAtPath(document, "obj.listData");
        if (params) {
            // Writing a string key into an array or a plain value would throw in nlohmann::json,
            // so anything but an object is replaced first.
            if (!params->is_object()) *params = json::object();
            (*params)["hasNext"] = true;
        }
        DiscussList discusses;
        if (listData && listData->is_array())
            discusses = convertBeanList(*listData, &QVSDiscussBiz::convertDiscussBean);
        for (const auto& discuss : discusses) discuss->type = listType;
        if (success) success(1, &discusses);
    };
    // A dictionary without a type reads the cache of list 0, the same list under which
    // requestDiscuss() keeps a first page without a type.
    QVSDiscussService::listCache().readLater(static_cast<int>(listType.value_or(0)), std::move(answer));
}

void QVSDiscussBiz::requestDiscuss(QVSPagedParams params, long type, DiscussListBlock success, QVSFailBlock fail) {
    // A copy, because `params` is moved away among the arguments of the very call that also takes
    // the query, and the order in which arguments are evaluated is not fixed.
    const json query = params ? *params : json();
    // The list the request asks for, whatever the dictionary says by the time it answers.
    const auto listType = listTypeOf(query);
    // Two different types meet here: the parameter `type` tells a first page from a further one,
    // while listType from the dictionary tells which list it is. A first page of the highlighted
    // list has type 0 and listType 2.
    const bool firstPage = type == 0;
    ReplyPeek peek;
    auto onList = [peek, listType, firstPage, success = std::move(success)](const json& list) {
        auto discusses = convertBeanList(list, &QVSDiscussBiz::convertDiscussBean);
        // Further pages skip this block: their posts keep an unset type and their own creation
        // time, and the cache is left alone. On a first page a missing list type is kept as 0,
        // while type 3 falls outside the range and is not kept. The time change below touches only
        // the beans, as the cache receives the raw reply.
        if (firstPage) {
            for (const auto& discuss : discusses) {
                // A post created at 100 and last commented at 250 shows 250 in the all list and
                // 100 in the newest. A missing list type differs from kListNewest too, so it is
                // treated like the all list.
                discuss->type = listType;
                // The all and highlighted lists are ordered by the last comment.
                if (listType != kListNewest) discuss->create_time = discuss->comment_time;
            }
            // Kept for the next launch: the first page as the server sent it.
            if (long kept = listType.value_or(kListAll); kept >= kListAll && kept <= kListHighlight)
                QVSDiscussService::listCache().saveLater(QVSNetworkEngine::sharedReply(peek.reply()),
                                                         static_cast<int>(kept));
        }
        if (success) success(0, discusses);
    };
    QVSDiscussRequest request;
    // The peek has to be the outer layer, so that the reply is noted before the guard reaches
    // onList. `fail` is copied, not moved, because both the reply guard and the failure block need
    // it.
    request.requestDiscuss(query, peek.around(guardedListReply(type, std::move(params), std::move(onList), fail)),
                           reportingFailure(fail));
}

// The member pointer selects the request, so the floor lists differ only in which method is called
// and whether the place of a comment is written back.
void QVSDiscussBiz::requestFloors(RequestMethod method, QVSPagedParams params, long type, bool isSkip,
                                  FloorListBlock success, QVSFailBlock fail) {
    const json query = params ? *params : json();
    ReplyPeek peek;
    // `params` is captured by copy because it is still needed for the guard further down. Both
    // then refer to the same dictionary.
    auto onList = [peek, params, isSkip, success = std::move(success)](const json& list) {
        if (isSkip && params) {
            static const json none;
            // "pn" and "index" sit beside "listData" in "obj", so the list alone does not give
            // them. Without "obj" both keys are removed, and skipPlace() then gives page 1 and row
            // -1. This runs before success, so the callback can already ask for the place.
            const json* obj = DictionaryExtension::objectForKey(peek.reply(), "obj");
            storeAsReceived(*params, obj ? *obj : none, "pn");
            storeAsReceived(*params, obj ? *obj : none, "index");
        }
        if (success) success(0, floorsOf(list));
    };
    QVSDiscussRequest request;
    (request.*method)(query, peek.around(guardedListReply(type, std::move(params), std::move(onList), fail)),
                      reportingFailure(fail));
}

QVSDiscussBiz::SkipPlace QVSDiscussBiz::skipPlace(const json& params) {
    SkipPlace place;
    // The struct's own initial value serves as the fallback: {"pn": 3} without an "index" gives
    // page 3 and row -1.
    place.page = qvs::JsonField::number(&params, "pn").value_or(place.page);
    place.row = qvs::JsonField::number(&params, "index").value_or(place.row);
    return place;
}

void QVSDiscussBiz::requestDiscussComments(QVSPagedParams params, long type, FloorListBlock success,
                                           QVSFailBlock fail) {
    // The false leaves any "pn" and "index" in the caller's dictionary untouched.
    requestFloors(&QVSDiscussRequest::requestDiscussComments, std::move(params), type, false, std::move(success),
                  std::move(fail));
}

void QVSDiscussBiz::requestDiscussOwner(QVSPagedParams params, long type, FloorListBlock success, QVSFailBlock fail) {
    requestFloors(&QVSDiscussRequest::requestDiscussOwner, std::move(params), type, false, std::move(success),
                  std::move(fail));
}

void QVSDiscussBiz::requestCommentSkip(QVSPagedParams params, FloorListBlock success, QVSFailBlock fail) {
    // The true makes requestFloors() store the comment's place, which the caller then reads with
    // skipPlace(). The fixed 0 stands where the other floor lists pass on their caller's type.
    requestFloors(&QVSDiscussRequest::requestMyCommentSkip, std::move(params), 0, true, std::move(success),
                  std::move(fail));
}

void QVSDiscussBiz::requestDetailComments(QVSPagedParams params, long type, ReplyCommentListBlock success,
                                          QVSFailBlock fail) {
    const json query = params ? *params : json();
    // Needs no ReplyPeek, since nothing beside the list itself is used.
    auto onList = [success = std::move(success)](const json& list) {
        if (success) success(0, convertBeanList(list, &QVSDiscussBiz::convertReplyCommentBean));
    };
    QVSDiscussRequest request;
    request.requestDetailComments(query, guardedListReply(type, std::move(params), std::move(onList), fail),
                                  reportingFailure(fail));
}

void QVSDiscussBiz::requestDiscussHeadPost(const json& params, long /*type*/, DiscussBlock success, QVSFailBlock fail) {
    // The list type is taken out now because `params` is only a reference and may be gone when the
    // reply comes. Success gets a bean even when `obj` is null, filled with defaults.
    auto onPost = [listType = listTypeOf(params), success = std::move(success)](const json* obj) {
        static const json none;
        auto discuss = convertDiscussBean(obj ? *obj : none);
        discuss->type = listType;
        if (success) success(0, discuss);
    };
    QVSDiscussRequest request;
    request.requestDiscussHeadPost(params, guardedReply(std::move(onPost), fail, ObjShape::Object),
                                   reportingFailure(fail));
}

// --- Writing ---

QVSResponseBlock QVSDiscussBiz::publishingReply(ValueBlock success, QVSFailBlock fail) {
    // Each reply ends in exactly one of three branches, and in the failing ones the caller hears
    // of it before the message is posted. The order of the tests matters: code and object mean
    // something only once the envelope is known to be readable.
    return [this, success = std::move(success), fail = std::move(fail)](const json* reply, const qvs::HttpResponse*) {
        auto envelope = QVSServerEnvelope::read(reply);
        if (envelope.missing || envelope.malformed) {
            if (fail) fail(-1, nullptr);
            postServerErrorMessage(nullptr, 0);
        } else if (envelope.code != 0 || !envelope.obj || envelope.obj->is_null()) {
            // The code can be 0 here: a reply that says yes but has no "obj" is reported as
            // fail(0, nullptr), so a caller must not take 0 in the failure callback for success.
            if (fail) fail(envelope.code, nullptr);
            postServerErrorMessage(envelope.message, envelope.code);
        } else if (success) {
            success(0, envelope.obj);
        }
    };
}

QVSErrorBlock QVSDiscussBiz::publishingFailure(QVSFailBlock fail) {
    return [this, fail = std::move(fail)](const QVSNetworkError& error, const qvs::HttpResponse*) {
        // The error is passed by address and belongs to the engine's call, so the caller must not
        // keep the pointer after the callback returns.
        if (fail) fail(error.code(), &error);
        postServerErrorMessage(nullptr, 0);
    };
}

void QVSDiscussBiz::publish(RequestMethod method, const QVSPhotoList& photoes, std::function<json(const json*)> body,
                            ValueBlock success, PhotoFailBlock photoFail, QVSFailBlock fail) {
    // Holds both callbacks by value, since with photos it runs from the upload's callback. They
    // are copied again for the reply and failure blocks, as either one may be the one that
    // answers.
    auto send = [this, method, success = std::move(success), fail = std::move(fail)](const json& sent) {
        QVSDiscussRequest request;
        (request.*method)(sent, publishingReply(success, fail), publishingFailure(fail));
    };
    // The null pointer tells the body builder that there were no uploads, which differs from an
    // empty list of results. photoFail plays no part on this path.
    if (photoes.empty()) return send(body(nullptr));
    // Both `send` and `body` are copied into the callback so that they do not depend on this
    // function's locals. The body is built only after the uploads, because it must contain their
    // results.
    QVSPhotoBiz::shareInstance().uploadPhotos(
        photoes, [send, body](long, const json& results) { send(body(&results)); },
        [this, photoFail = std::move(photoFail)](long index, const json& results) {
            if (photoFail) photoFail(index, results);
            postServerErrorMessage(nullptr, 0);
        });
}

void QVSDiscussBiz::requestSendPost(const json& params, const QVSPhotoList& photoes, ValueBlock success,
                                    PhotoFailBlock photoFail, QVSFailBlock fail) {
    // The text is picked out at once, so later edits to the caller's dictionary do not reach the
    // post. Without photos the body has no "photoes" key at all.
    auto body = [post = postBody(params)](const json* results) {
        json sent = post;
        if (results) sent["photoes"] = *results;
        return sent;
    };
    publish(&QVSDiscussRequest::requestSendPost, photoes, std::move(body), std::move(success), std::move(photoFail),
            std::move(fail));
}

void QVSDiscussBiz::requestReSendPost(const json& params, const QVSPhotoList& photoes, ValueBlock success,
                                      PhotoFailBlock photoFail, QVSFailBlock fail) {
    const json* kept = DictionaryExtension::objectForKey(params, "sendSuccessImgBeans");
    // `kept` points into the caller's dictionary, so its content is copied into the lambda. A
    // missing, empty or wrongly typed list becomes a JSON null, which the is_array() tests below
    // read as no earlier uploads.
    auto body = [post = postBody(params), earlier = kept && hasResults(*kept) ? *kept : json()](const json* results) {
        json sent = post;
        if (results) {
            // Falls back to an empty array because a range can be inserted only into an array.
            // Earlier results [a, b] and new results [c] give [a, b, c].
            json photos = earlier.is_array() ? earlier : json::array();
            if (results->is_array()) photos.insert(photos.end(), results->begin(), results->end());
            sent["photoes"] = std::move(photos);
        } else if (earlier.is_array()) {
            // Reached when every photo had been uploaded before and only the post itself failed:
            // publish() then gets no photos and sends at once with the kept results.
            sent["photoes"] = earlier;
        }
        return sent;
    };
    publish(&QVSDiscussRequest::requestSendPost, photoes, std::move(body), std::move(success), std::move(photoFail),
            std::move(fail));
}

void QVSDiscussBiz::requestSendComment(const json& params, const QVSPhotoList& photoes, ValueBlock success,
                                       PhotoFailBlock photoFail, QVSFailBlock fail) {
    // The two cases send different bodies: without photos all the caller's keys go out, with
    // photos only "content" and "aid" are carried over beside the results. A new key for comments
    // must be added to the list below to be sent in both cases.
    auto body = [params](const json* results) {
        if (!results) return params;
        json sent = json::object();
        for (const char* key : {"content", "aid"}) {
            if (params.is_object() && params.contains(key)) sent[key] = params[key];
        }
        sent["photoes"] = *results;
        return sent;
    };
    publish(&QVSDiscussRequest::requestSendComment, photoes, std::move(body), std::move(success), std::move(photoFail),
            std::move(fail));
}

void QVSDiscussBiz::requestSendReplyComment(const json& params, ValueBlock success, QVSFailBlock fail) {
    auto onReply = [success = std::move(success)](const json* obj) {
        // Success is called even without a usable "cid": a missing object, a missing key and a
        // JSON null all reach the caller as nullptr, so the pointer must be tested before use.
        const json* cid = obj ? DictionaryExtension::objectForKey(*obj, "cid") : nullptr;
        if (success) success(0, cid && !cid->is_null() ? cid : nullptr);
    };
    QVSDiscussRequest request;
    request.requestSendReplyComment(params, guardedReply(std::move(onReply), fail), reportingFailure(fail));
}

void QVSDiscussBiz::requestDiscussDelete(const json& params, ValueBlock success, QVSFailBlock fail) {
    QVSDiscussRequest request;
    // The block passes the reply on without looking into it, so a call to success means that an
    // answer came, not that the post is gone.
    request.requestDiscussDelete(params, uncheckedReply([success = std::move(success)](const json* reply) {
                                     if (success) success(0, reply);
                                 }),
                                 reportingFailure(fail));
}

void QVSDiscussBiz::requestDeleteReplyComment(const json& params, ValueBlock success, QVSFailBlock fail) {
    QVSDiscussRequest request;
    // Works as requestDiscussDelete() does and differs only in the request method, so a change to
    // how deletions are judged belongs in both.
    request.requestDeleteReplyComment(params, uncheckedReply([success = std::move(success)](const json* reply) {
                                          if (success) success(0, reply);
                                      }),
                                      reportingFailure(fail));
}

// The parameters are unnamed because none is used; a caller that waits for either callback would
// wait forever.
void QVSDiscussBiz::deleteComment(const json&, ValueBlock, QVSFailBlock) {}
