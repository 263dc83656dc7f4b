#pragma once
// The two reference catalogues on the server: the operation-item tree and the doctor titles
// with the hospital types. Each request sends the "sign" of the copy last stored, so the
// server can tell whether a newer catalogue exists.

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSBasicRequest.h"
#include "basicframework/network/QVSNetworkBlocks.h"

// User-defaults keys of the stored catalogues' signs.
inline constexpr char QVSProjectItemSign[] = "QVSProjectItemSign";
inline constexpr char QVSDoctorHospitalTitleSign[] = "QVSDoctorHospitalTitleSign";

class QVSProjectItemRequest : public QVSBasicRequest {
public:
    static constexpr const char* kProjectItemPath = "/api/item/all";
    static constexpr const char* kDoctorHospitalTitlePath = "/api/hospital/type/all";

    // GET with the query "sign" (the stored one, or ""); the parameters are not used.
    void requestProjectItem(const nlohmann::json& params, QVSResponseBlock success, QVSErrorBlock fail);
    void requestDoctorHospitalTitle(const nlohmann::json& params, QVSResponseBlock success, QVSErrorBlock fail);
};
