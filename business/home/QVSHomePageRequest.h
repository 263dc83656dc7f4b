#pragma once
// The server paths of the home tab: one page of the feed and the banner of advertisements.

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"

class QVSHomePageRequest : public QVSBasicRequest {
public:
    static constexpr const char* kAdvPath = "/api/index/ad";

    // GET "/api/index/<page>", the int value of the parameters' "page" in the path; no query.
    void requestHomePage(const nlohmann::json& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET "/api/index/ad"; no query.
    void requestAdv(QVSResponseBlock success, QVSErrorBlock fail);
};
