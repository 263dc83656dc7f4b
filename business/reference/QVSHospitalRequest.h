#pragma once
// The server's hospital list, versioned by a "sign": the request sends the sign of the last
// list applied (QVSHospitalSign in the user defaults, "" when none) and hands the engine's
// results back unchanged.

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"

// User-defaults key of the last applied hospital list's sign.
inline constexpr char QVSHospitalSign[] = "QVSHospitalSign";

class QVSHospitalRequest : public QVSBasicRequest {
public:
    static constexpr const char* kPath = "/api/hospital/all";

    // GET "/api/hospital/all" with the query "sign"; the parameters are not used.
    void requestHospitals(const nlohmann::json& params, QVSResponseBlock success, QVSErrorBlock fail);
};
