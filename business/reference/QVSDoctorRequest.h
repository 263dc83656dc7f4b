#pragma once
// The server's doctor list, grouped by hospital and versioned by a "sign" like the hospital
// list (QVSDoctorSign in the user defaults).

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"

// User-defaults key of the last applied doctor list's sign.
inline constexpr char QVSDoctorSign[] = "QVSDoctorSign";

class QVSDoctorRequest : public QVSBasicRequest {
public:
    static constexpr const char* kPath = "/api/doctor/all";

    // GET "/api/doctor/all" with the query "sign"; the parameters are not used.
    void requestDoctors(const nlohmann::json& params, QVSResponseBlock success, QVSErrorBlock fail);
};
