#pragma once
// The business service of the beauty diary. Reading: the cached diary list, the paged lists of
// record cards (all diaries, by operation item, by main item, by doctor, by hospital, related
// to a series), the paged records of one series, the head of a series and one record page.
// Writing: opening a series, publishing a record, updating a series' operation information
// and switching a record's private flag. Main thread only; each call makes its own
// QVSLiveRequest.
//
// Page 1 of all diaries, once accepted, is kept as the diary list cache, so the diary tab can
// show it (code 1) at its next start before the server answers (code 0).
//
// The writes report failures only through their failure callback: the screens that write show
// their own progress, messages and resend offers. Every other failure is also posted once as
// QVSServerErrorNotification, after the failure callback.

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/frame/QVSBasicBiz.h"

class QVSLiveBean;
class QVSLiveSerieBean;
class QVSLiveSerieHeadBean;
class QVSLiveDetailBean;
class QVSLiveRequest;
class QVSNetworkError;

class QVSLiveBiz : public QVSBasicBiz {
public:
    // Success shapes. The code is 0 when the data came from the server, 1 from the cache file.
    using LiveListBlock = std::function<void(long code, const std::vector<std::shared_ptr<QVSLiveBean>>& lives)>;
    using LiveSerieListBlock =
        std::function<void(long code, const std::vector<std::shared_ptr<QVSLiveSerieBean>>& records)>;
    using LiveSerieHeadBlock = std::function<void(long code, const std::shared_ptr<QVSLiveSerieHeadBean>& head)>;
    using LiveDetailBlock = std::function<void(long code, const std::shared_ptr<QVSLiveDetailBean>& detail)>;
    // The cached list; nullptr when there is no usable cache.
    using CachedLiveListBlock =
        std::function<void(long code, const std::vector<std::shared_ptr<QVSLiveBean>>* lives)>;
    // The reply's "obj" as received; nullptr when the reply has none.
    using ObjBlock = std::function<void(long code, const nlohmann::json* obj)>;

    static QVSLiveBiz& shareInstance();

    // --- Reading ---

    // Paged lists: `params` is the list's dictionary ("page" and the list's id key), sent as it
    // stands; "hasNext" is written back into it. type 0 the first page or a refresh, else a
    // further page (a further page answered without JSON ends the list quietly).
    // {"page"}: all diaries.
    void getLives(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    // {"itemId", "page"}: by operation item, by main operation item.
    void getLive8Item(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    void getLive8TopItem(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    // {"doctorId", "page"}, {"hospitalId", "page"}.
    void getLive8Doctor(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    void getLive8Hospital(QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail);
    // {"gid", "page"}: the records of one series.
    void getLivesSerie(QVSPagedParams params, long type, LiveSerieListBlock success, QVSFailBlock fail);
    // {"gid", "items": [item ids]}: the diaries related to a series. type 0 reads the cards from
    // "obj" itself, any other type from "obj"'s "listData"; nothing is written into `params`.
    void getLive8Related(const nlohmann::json& params, long type, LiveListBlock success, QVSFailBlock fail);
    // {"gid"}: the head of a series. A reply without "obj" gives a head of defaults.
    void getLiveSerieHeader(const nlohmann::json& params, LiveSerieHeadBlock success, QVSFailBlock fail);
    // {"aid"}: one record page; `type` is not used.
    void getLiveDetail(const nlohmann::json& params, long type, LiveDetailBlock success, QVSFailBlock fail);
    // The cached diary list, read and parsed off the main thread, then answered on the main
    // thread: success(1, cards) with "hasNext" set true in
    // `params`, or success(1, nullptr) when there is no usable file. A file the server refused
    // ("code" not 0) calls nothing.
    void getLiveCacheData(QVSPagedParams params, CachedLiveListBlock success);

    // One reply dictionary to one bean.
    static std::shared_ptr<QVSLiveBean> convertLiveBean(const nlohmann::json& dic);
    static std::shared_ptr<QVSLiveSerieBean> convertLiveSerieBean(const nlohmann::json& dic);
    static std::shared_ptr<QVSLiveSerieHeadBean> convertLiveSerieHeaderBean(const nlohmann::json* dic);
    static std::shared_ptr<QVSLiveDetailBean> convertLiveDetailBean(const nlohmann::json* dic);

    // --- Writing ---
    // Bodies go out unchanged. Failure codes: -1 a reply without JSON, the server's code for a
    // refusal, 0 for a null "obj", the engine's code (with its error) for an engine failure.

    // {"date": seconds, "itemIds": [ids]}; success gets {"gid"} of the new series.
    void sendLive8Operation(const nlohmann::json& body, ObjBlock success, QVSFailBlock fail);
    // {"beautify": {"date", "pain", "isPrivate"}, "content", "photoes"?}; success gets the new
    // record page object.
    void sendLive8Post(const nlohmann::json& body, long gid, ObjBlock success, QVSFailBlock fail);
    // {"hospital", "doctor", "price", "beforePhotoes"}; success gets the series' group object.
    void updateLive8Operation(const nlohmann::json& body, long gid, ObjBlock success, QVSFailBlock fail);
    // {"isPrivate": the new state}. Unlike the other writes, failures are also posted as a
    // toast, and any accepted reply succeeds with its "obj", null or missing included.
    void updateLive8isPrivate(const nlohmann::json& body, long aid, ObjBlock success, QVSFailBlock fail);

private:
    QVSLiveBiz() = default;

    using ListRequest = void (QVSLiveRequest::*)(const nlohmann::json&, QVSResponseBlock, QVSErrorBlock);
    void getLiveList(ListRequest request, QVSPagedParams params, long type, LiveListBlock success,
                     QVSFailBlock fail);
    // The guarded list reply turning "listData" into beans.
    template <class Bean>
    using ListBlock = std::function<void(long code, const std::vector<std::shared_ptr<Bean>>& beans)>;
    template <class Bean>
    QVSResponseBlock listReply(long type, QVSPagedParams params, ListBlock<Bean> success, QVSFailBlock fail,
                               std::shared_ptr<Bean> (*convert)(const nlohmann::json&));
    // The success wrapper of the three writes that return data.
    static QVSResponseBlock writeReply(ObjBlock success, QVSFailBlock fail);
};
