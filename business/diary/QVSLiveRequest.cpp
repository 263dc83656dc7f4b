/*
 * Builds the URL path of each diary call and passes it, with the two callbacks, to the shared
 * network engine. Reads go through get() and take the ids and page for the path from a loosely
 * read dictionary; writes go through post(), where an id comes as a separate argument and the
 * dictionary is the body. Replies are not looked at here: the callbacks are moved on to the engine
 * unchanged.
 */
#include "business/diary/QVSLiveRequest.h"

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace {

// A path value: the parameter read loosely, 0 when missing.
long longValue(const json& params, const char* key) {
    // An absent key does not stop the request: without "gid", page 2 of a series' records is asked
    // for as "/api/beautify/listone/0/2".
    const json* value = DictionaryExtension::objectForKey(params, key);
    return value ? qvs::looseInteger(*value) : 0;
}
// "%d" takes the int value.
int intValue(const json& params, const char* key) { return static_cast<int>(longValue(params, key)); }

std::string path(const char* prefix, long id) { return prefix + std::to_string(id); }
// The prefix must bring its own closing slash: "/api/beautify/listitem/" with id 12 and page 3
// gives "/api/beautify/listitem/12/3".
std::string path(const char* prefix, long id, int page) { return path(prefix, id) + "/" + std::to_string(page); }

}  // namespace

void QVSLiveRequest::get(const std::string& path, QVSResponseBlock success, QVSErrorBlock fail) {
    networkManager->shareNetworkEngine().GETJson(path, nullptr, nullptr, std::move(success), std::move(fail));
}

// A body of another kind is replaced by a JSON null, not refused: the request is still handed to
// the engine.
void QVSLiveRequest::post(const std::string& path, const Params& body, QVSResponseBlock success, QVSErrorBlock fail) {
    // Only a dictionary goes out as a body.
    networkManager->shareNetworkEngine().POSTJson8Json(path, body.is_object() ? body : json(), nullptr,
                                                       std::move(success), std::move(fail));
}

// Writes a comma after each id and then drops the last one: [3, 7] becomes "3,7," and then "3,7".
// Missing items, or items that are no array, give an empty text.
std::string QVSLiveRequest::joinedItems(const Params& params) {
    std::string joined;
    const json* items = DictionaryExtension::objectForKey(params, "items");
    if (!items || !items->is_array()) return joined;
    for (const auto& item : *items) joined += std::to_string(qvs::looseInteger(item)) + ",";
    // An empty array gets here with an empty string, on which pop_back() would be undefined.
    if (!joined.empty()) joined.pop_back();
    return joined;
}

void QVSLiveRequest::requestLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get("/api/beautify/list/" + std::to_string(intValue(params, "page")), std::move(success), std::move(fail));
}

void QVSLiveRequest::requestLiveSerie(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/listone/", longValue(params, "gid"), intValue(params, "page")), std::move(success),
        std::move(fail));
}

// Shares its prefix with the record list; "public" stands where that one has the page, as in
// "/api/beautify/listone/12/public".
void QVSLiveRequest::requestLiveSerieHeader(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/listone/", longValue(params, "gid")) + "/public", std::move(success), std::move(fail));
}

void QVSLiveRequest::requestLiveDetail(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/one/", longValue(params, "aid")), std::move(success), std::move(fail));
}

void QVSLiveRequest::requestLive8Item(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/listitem/", longValue(params, "itemId"), intValue(params, "page")), std::move(success),
        std::move(fail));
}

// Reads the same "itemId" key as requestLive8Item(); only the path tells the two lists apart.
void QVSLiveRequest::requestLive8TopItem(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/listtopitem/", longValue(params, "itemId"), intValue(params, "page")),
        std::move(success), std::move(fail));
}

// Gid 12 with items [3, 7] asks for "/api/beautify/related/12/3,7"; a "page" in the dictionary is
// not used.
void QVSLiveRequest::requestLiveRelated(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/related/", longValue(params, "gid")) + "/" + joinedItems(params), std::move(success),
        std::move(fail));
}

void QVSLiveRequest::requestLive8Doctor(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/listdoctor/", longValue(params, "doctorId"), intValue(params, "page")),
        std::move(success), std::move(fail));
}

void QVSLiveRequest::requestLive8Hospital(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    get(path("/api/beautify/listhospital/", longValue(params, "hospitalId"), intValue(params, "page")),
        std::move(success), std::move(fail));
}

void QVSLiveRequest::requestSendLive8Operation(const Params& params, QVSResponseBlock success, QVSErrorBlock fail) {
    post("/api/beautify/add", params, std::move(success), std::move(fail));
}

// The series id travels in the path and is not added to the body: gid 12 posts to
// "/api/beautify/12/publish".
void QVSLiveRequest::requestSendLive8Post(const Params& params, long gid, QVSResponseBlock success,
                                          QVSErrorBlock fail) {
    post(path("/api/beautify/", gid) + "/publish", params, std::move(success), std::move(fail));
}

void QVSLiveRequest::requestUpdateLive8Operation(const Params& params, long gid, QVSResponseBlock success,
                                                 QVSErrorBlock fail) {
    post(path("/api/beautify/", gid) + "/operation/update", params, std::move(success), std::move(fail));
}

void QVSLiveRequest::requestUpdateLive8isPrivate(const Params& params, long aid, QVSResponseBlock success,
                                                 QVSErrorBlock fail) {
    post(path("api/beautify/", aid) + "/private", params, std::move(success), std::move(fail));
}
