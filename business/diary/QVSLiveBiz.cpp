/*
 * Pairs each server call with two handlers: one checks the reply and turns it into beans, a raw
 * "obj" or a failure code, the other takes engine failures. Paged lists go through listReply(),
 * other reads through guardedReply(), and the three writes that return data through writeReply().
 * The reads share one cache: getLives() saves an accepted first page there and getLiveCacheData()
 * reads it back. Callers may pass empty blocks, since each is tested before it is called here.
 */
#include "business/diary/QVSLiveBiz.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSLiveService.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLiveRequest.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/frame/QVSBeanList.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace {

// The diary list cache holds page 1 of all diaries.
constexpr int kLiveCacheType = 0;

// Null params or a missing "page" answer false, so a true result also proves that params can be
// dereferenced, which getLives() relies on.
bool isFirstPage(const QVSPagedParams& params) {
    const json* page = params ? DictionaryExtension::objectForKey(*params, "page") : nullptr;
    return page && qvs::looseInteger(*page) == 1;
}

// The "listData" of a list payload; an empty list when it has none.
const json& listDataOf(const json* obj) {
    // Static, so that the returned reference outlives the call. A "listData" of another kind, say
    // a string, is returned as it stands, which is why callers test is_array() before converting.
    static const json empty = json::array();
    if (!obj || !obj->is_object()) return empty;
    auto found = obj->find("listData");
    return found == obj->end() || found->is_null() ? empty : *found;
}

// Keeps an accepted page 1 of all diaries, envelope included, for the next start.
void keepAsCache(const json& reply) {
    // Saves the whole reply rather than the beans, because getLiveCacheData() reads the file as a
    // server envelope again, with its "code" and "obj".
    QVSLiveService::listCache().saveLater(QVSNetworkEngine::sharedReply(reply), kLiveCacheType);
}

}  // namespace

QVSLiveBiz& QVSLiveBiz::shareInstance() {
    static QVSLiveBiz* instance = new QVSLiveBiz;  // lives until the process ends
    return *instance;
}

std::shared_ptr<QVSLiveBean> QVSLiveBiz::convertLiveBean(const json& dic) { return std::make_shared<QVSLiveBean>(&dic); }

std::shared_ptr<QVSLiveSerieBean> QVSLiveBiz::convertLiveSerieBean(const json& dic) {
    return std::make_shared<QVSLiveSerieBean>(&dic);
}

std::shared_ptr<QVSLiveSerieHeadBean> QVSLiveBiz::convertLiveSerieHeaderBean(const json* dic) {
    return std::make_shared<QVSLiveSerieHeadBean>(dic);
}

std::shared_ptr<QVSLiveDetailBean> QVSLiveBiz::convertLiveDetailBean(const json* dic) {
    return std::make_shared<QVSLiveDetailBean>(dic);
}

// --- Reading ---

template <class Bean>
QVSResponseBlock QVSLiveBiz::listReply(long type, QVSPagedParams params, ListBlock<Bean> success, QVSFailBlock fail,
                                       std::shared_ptr<Bean> (*convert)(const json&)) {
    // The code is fixed at 0 because only server replies come this way; cached lists are converted
    // in getLiveCacheData().
    auto onList = [success = std::move(success), convert](const json& list) {
        if (success) success(0, convertBeanList(list, convert));
    };
    return guardedListReply(type, std::move(params), std::move(onList), std::move(fail));
}

void QVSLiveBiz::getLiveList(ListRequest request, QVSPagedParams params, long type, LiveListBlock success,
                             QVSFailBlock fail) {
    // Copied before params is moved into listReply(): the order in which arguments are evaluated
    // is not fixed, so reading *params within the call could meet an emptied pointer.
    const json query = params ? *params : json();
    (QVSLiveRequest().*request)(query, listReply(type, std::move(params), std::move(success), fail, &convertLiveBean),
                                reportingFailure(fail));
}

void QVSLiveBiz::getLives(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    // Only a first page asked for as such is kept: type 0 with page 1 goes on below, while type 0
    // with page 2, or type 1 with page 1, takes the plain path and leaves the cache alone.
    if (type != 0 || !isFirstPage(params)) {
        getLiveList(&QVSLiveRequest::requestLive, std::move(params), type, std::move(success), std::move(fail));
        return;
    }
    // The list form hands on only the beans; the reply they came in is kept from here.
    auto reply = std::make_shared<const json*>(nullptr);
    // Handed to listReply() as its success block, so a refused reply does not replace the cache.
    LiveListBlock keeping = [reply, success = std::move(success)](long code, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
        if (*reply) keepAsCache(**reply);
        if (success) success(code, lives);
    };
    // params is copied here, not moved, since the request below still reads *params.
    auto onReply = [reply, accept = listReply(type, params, std::move(keeping), fail, &convertLiveBean)](
                       const json* received, const qvs::HttpResponse* response) {
        *reply = received;
        // The success block must run before accept returns: the slot holds the received pointer
        // only for this call, and a later run would find nullptr and save nothing.
        accept(received, response);
        *reply = nullptr;
    };
    QVSLiveRequest().requestLive(*params, std::move(onReply), reportingFailure(fail));
}

// This and the next three lists differ only in the request method handed to getLiveList(); none of
// them touches the cache.
void QVSLiveBiz::getLive8Item(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    getLiveList(&QVSLiveRequest::requestLive8Item, std::move(params), type, std::move(success), std::move(fail));
}

void QVSLiveBiz::getLive8TopItem(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    getLiveList(&QVSLiveRequest::requestLive8TopItem, std::move(params), type, std::move(success), std::move(fail));
}

void QVSLiveBiz::getLive8Doctor(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    getLiveList(&QVSLiveRequest::requestLive8Doctor, std::move(params), type, std::move(success), std::move(fail));
}

void QVSLiveBiz::getLive8Hospital(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
    getLiveList(&QVSLiveRequest::requestLive8Hospital, std::move(params), type, std::move(success),
                std::move(fail));
}

void QVSLiveBiz::getLivesSerie(QVSPagedParams params, long type, LiveSerieListBlock success, QVSFailBlock fail) {
    // Follows the steps of getLiveList(), which cannot be used because its success block is fixed
    // to QVSLiveBean.
    const json query = params ? *params : json();
    QVSLiveRequest().requestLiveSerie(
        query, listReply(type, std::move(params), std::move(success), fail, &convertLiveSerieBean),
        reportingFailure(fail));
}

void QVSLiveBiz::getLive8Related(const json& params, long type, LiveListBlock success, QVSFailBlock fail) {
    // Both pages are guarded replies; a first page's "obj" is the list itself, a further page's
    // an object holding "listData".
    auto onObj = [this, type, success = std::move(success), fail](const json* obj) {
        // Type 0 without an "obj" falls to listDataOf(nullptr), an empty list, and so succeeds
        // with no cards. For other types {"listData": [a, b]} hands two entries to the converter
        // and {} none.
        const json* list = type == 0 && obj ? obj : &listDataOf(obj);
        if (!list->is_array()) {  // "listData" of another kind: not a list we can show
            if (fail) fail(0, nullptr);
            postServerErrorMessage(nullptr, 0);
            return;
        }
        if (success) success(0, convertBeanList(*list, &convertLiveBean));
    };
    QVSLiveRequest().requestLiveRelated(
        params, guardedReply(std::move(onObj), fail, type == 0 ? ObjShape::Array : ObjShape::Object),
        reportingFailure(fail));
}

void QVSLiveBiz::getLiveSerieHeader(const json& params, LiveSerieHeadBlock success, QVSFailBlock fail) {
    auto onObj = [success = std::move(success)](const json* obj) {
        if (success) success(0, convertLiveSerieHeaderBean(obj));
    };
    QVSLiveRequest().requestLiveSerieHeader(params, guardedReply(std::move(onObj), fail, ObjShape::Object),
                                            reportingFailure(fail));
}

void QVSLiveBiz::getLiveDetail(const json& params, long /*type*/, LiveDetailBlock success, QVSFailBlock fail) {
    auto onObj = [success = std::move(success)](const json* obj) {
        if (success) success(0, convertLiveDetailBean(obj));
    };
    QVSLiveRequest().requestLiveDetail(params, guardedReply(std::move(onObj), fail, ObjShape::Object),
                                       reportingFailure(fail));
}

void QVSLiveBiz::getLiveCacheData(QVSPagedParams params, CachedLiveListBlock success) {
    auto answer = [params = std::move(params), success = std::move(success)](const json& document) {
        auto envelope = QVSServerEnvelope::read(&document);
        auto nothing = [&] {
            if (success) success(1, nullptr);
        };
        if (envelope.missing) return nothing();  // no file, or not a reply
        // Leaves without calling success, so a caller must not count on an answer: a kept reply
        // with code 5 gives silence, while no file gives success(1, nullptr).
        if (envelope.malformed || envelope.code != 0) return;
        // A kept reply without a list to show counts as no cache.
        if (!envelope.obj || !envelope.obj->is_object()) return nothing();
        // A missing or null "listData" arrives as an empty array and is answered with zero cards,
        // not with nullptr.
        const json& list = listDataOf(envelope.obj);
        if (!list.is_array()) return nothing();

        if (params) {
            // nlohmann's operator[] with a key throws on an array or a scalar, so anything but an
            // object is replaced first. "hasNext" becomes true whatever the kept reply says, and
            // before success runs.
            if (!params->is_object()) *params = json::object();
            (*params)["hasNext"] = true;
        }
        auto lives = convertBeanList(list, &convertLiveBean);
        // Points at a local vector: the block must copy what it wants to keep.
        if (success) success(1, &lives);
    };
    QVSLiveService::listCache().readLater(kLiveCacheType, std::move(answer));
}

// --- Writing ---

QVSResponseBlock QVSLiveBiz::writeReply(ObjBlock success, QVSFailBlock fail) {
    // The checks run from the outside in: readable at all, then the server's code, then "obj".
    // Code 7 fails with 7, code 0 with a null "obj" fails with 0, and code 0 without "obj"
    // succeeds with nullptr, so success blocks must test the pointer.
    return [success = std::move(success), fail = std::move(fail)](const json* reply, const qvs::HttpResponse*) {
        auto envelope = QVSServerEnvelope::read(reply);
        auto refuse = [&](long code) {
            if (fail) fail(code, nullptr);
        };
        if (envelope.missing || envelope.malformed) return refuse(-1);  // nothing we can read
        if (envelope.code != 0) return refuse(envelope.code);
        if (envelope.obj && envelope.obj->is_null()) return refuse(0);
        if (success) success(0, envelope.obj);
    };
}

void QVSLiveBiz::sendLive8Operation(const json& body, ObjBlock success, QVSFailBlock fail) {
    QVSLiveRequest().requestSendLive8Operation(body, writeReply(std::move(success), fail),
                                               quietFailure(fail));
}

void QVSLiveBiz::sendLive8Post(const json& body, long gid, ObjBlock success, QVSFailBlock fail) {
    QVSLiveRequest().requestSendLive8Post(body, gid, writeReply(std::move(success), fail), quietFailure(fail));
}

void QVSLiveBiz::updateLive8Operation(const json& body, long gid, ObjBlock success, QVSFailBlock fail) {
    QVSLiveRequest().requestUpdateLive8Operation(body, gid, writeReply(std::move(success), fail),
                                                 quietFailure(fail));
}

void QVSLiveBiz::updateLive8isPrivate(const json& body, long aid, ObjBlock success, QVSFailBlock fail) {
    // Does not use writeReply(), because it posts a message after each failure and lets a null
    // "obj" succeed. An unreadable reply gives the block -1 but posts code 0 without a text; a
    // refusal posts the server's own message and code.
    auto onReply = [this, success = std::move(success), fail](const json* reply, const qvs::HttpResponse*) {
        auto envelope = QVSServerEnvelope::read(reply);
        if (envelope.missing || envelope.malformed) {
            if (fail) fail(-1, nullptr);
            postServerErrorMessage(nullptr, 0);
        } else if (envelope.code != 0) {
            if (fail) fail(envelope.code, nullptr);
            postServerErrorMessage(envelope.message, envelope.code);
        } else if (success) {
            success(0, envelope.obj);
        }
    };
    QVSLiveRequest().requestUpdateLive8isPrivate(body, aid, std::move(onReply), reportingFailure(fail));
}
