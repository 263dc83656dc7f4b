/*
 * Sends the GET for each of the two catalogues, with the sign kept under that catalogue's own
 * defaults key, and passes the caller's callbacks on to the network engine.
 */
#include "business/reference/QVSProjectItemRequest.h"

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/reference/QVSReferenceSync.h"

void QVSProjectItemRequest::requestProjectItem(const nlohmann::json&, QVSResponseBlock success, QVSErrorBlock fail)
{
    // The sign is read at the time of the call, so one removed just before, as readThenCheck()
    // does for an unreadable copy, goes out as "".
    networkManager->shareNetworkEngine().GETJson(kProjectItemPath, {{"sign", QVSStoredSign(QVSProjectItemSign)}},
                                                 nullptr, std::move(success), std::move(fail));
}

void QVSProjectItemRequest::requestDoctorHospitalTitle(const nlohmann::json&, QVSResponseBlock success,
                                                       QVSErrorBlock fail)
{
    networkManager->shareNetworkEngine().GETJson(kDoctorHospitalTitlePath,
                                                 {{"sign", QVSStoredSign(QVSDoctorHospitalTitleSign)}}, nullptr,
                                                 std::move(success), std::move(fail));
}
