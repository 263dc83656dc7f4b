#pragma once
// The server paths of the beauty diary: the lists of record cards, the records of one series,
// the head of a series, one record page, opening a series, publishing a record, updating a
// series' operation information and making a record private. QVSLiveBiz makes one per call;
// each method builds one engine call and hands the engine's two results back unchanged.
//
// The GETs send no query: the parameters only fill the path ("page" read as an int, the ids as
// longs, a missing one as 0). The POSTs send the parameters as the JSON body.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"

class QVSLiveRequest : public QVSBasicRequest {
public:
    using Params = nlohmann::json;

    // GET /api/beautify/list/{page}
    void requestLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/listone/{gid}/{page}
    void requestLiveSerie(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/listone/{gid}/public
    void requestLiveSerieHeader(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/one/{aid}
    void requestLiveDetail(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/listitem/{itemId}/{page}
    void requestLive8Item(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/listtopitem/{itemId}/{page}
    void requestLive8TopItem(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/related/{gid}/{"items" joined by ","}; no items leave the path ending in "/".
    void requestLiveRelated(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/listdoctor/{doctorId}/{page}
    void requestLive8Doctor(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET /api/beautify/listhospital/{hospitalId}/{page}
    void requestLive8Hospital(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

    // POST /api/beautify/add
    void requestSendLive8Operation(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // POST /api/beautify/{gid}/publish
    void requestSendLive8Post(const Params& params, long gid, QVSResponseBlock success, QVSErrorBlock fail);
    // POST /api/beautify/{gid}/operation/update
    void requestUpdateLive8Operation(const Params& params, long gid, QVSResponseBlock success, QVSErrorBlock fail);
    // POST api/beautify/{aid}/private (the server's path has no leading "/"; the engine joins
    // either form to the host)
    void requestUpdateLive8isPrivate(const Params& params, long aid, QVSResponseBlock success, QVSErrorBlock fail);

    // The related list's path part: each of "items" as a long followed by ",", the last ","
    // dropped; empty without items.
    static std::string joinedItems(const Params& params);

private:
    void get(const std::string& path, QVSResponseBlock success, QVSErrorBlock fail);
    void post(const std::string& path, const Params& body, QVSResponseBlock success, QVSErrorBlock fail);
};
