#pragma once
// The server paths of the account domain: login and registration, SMS codes, password reset,
// profile updates, the person page, the user's and one's own lists, likes, the unread-message
// count, reports, the version check and share records. QVSUserBiz makes one per call; each
// method builds one engine call and hands the engine's two results back unchanged.
//
// Account paths have no leading "/", the others have one; the engine joins both forms to the
// API host. In the paths "userid" is read as a long and "page" as an int from the parameters.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"

class QVSUserRequest : public QVSBasicRequest {
public:
    using Params = nlohmann::json;

    // POST JSON, the parameters as the body.
    void requestRegister(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestLogin(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestLoginWith3rd(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // The SMS requests also send `headers` as HTTP headers.
    void requestRegisterSMS(const Params& params, const nlohmann::json& headers, QVSResponseBlock success,
                            QVSErrorBlock fail);
    void requestResetPassword(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestResetPasswordSMS(const Params& params, const nlohmann::json& headers, QVSResponseBlock success,
                                 QVSErrorBlock fail);
    void requestResetPasswordCheck(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestUserInfoUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestUserUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestDoctorInfoUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestHospitalInfoUpdate(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestDoctorJoin(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

    // GET, the parameters as the query.
    void requestUserInfo(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestUserLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestMyLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestUserDiscuss(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestMyMessageCount(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

    // GET without a query; the parameters give only the page.
    void requestUserLikeDiscuss(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestUserLikeLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestMyComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestMyMessage(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET without a query; the parameters are not used.
    void requestMyLikes(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // GET with the fixed query {"p": "ios"}; the parameters are not used.
    void requestVersion(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

    // Batched likes: the parameters' "like" maps ids (decimal text) to new states; the body is
    // {"likes": [{"cid"|"aid": id, "type": state}, ...]} in the dictionary's key order.
    void requestLikeComment(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestLikeLive(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // {"aid", "type"} from the parameters. Without either of them nothing is sent and `fail`
    // gets an error of code 0 on the next turn of the run loop.
    void requestReport(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);
    // {"gid"} for a non-zero "gid", else {"bid", "aid"} (0 for a missing one). Sent with blocks
    // of its own that do nothing: `success` and `fail` are never called.
    void requestShareRecord(const Params& params, QVSResponseBlock success, QVSErrorBlock fail);

    // The error domain of requests refused before they are sent.
    static constexpr char kErrorDomain[] = "QVSUserRequest";

private:
    void get(const std::string& path, const Params& query, QVSResponseBlock success, QVSErrorBlock fail);
    // `headers`: this request's HTTP headers, or nullptr for none.
    void post(const std::string& path, const Params& body, QVSResponseBlock success, QVSErrorBlock fail,
              const nlohmann::json* headers = nullptr);
};
