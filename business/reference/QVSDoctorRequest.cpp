/*
 * Asks for the doctor list, telling the server which version was applied last.
 */
#include "business/reference/QVSDoctorRequest.h"

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/reference/QVSReferenceSync.h"

void QVSDoctorRequest::requestDoctors(const nlohmann::json&, QVSResponseBlock success, QVSErrorBlock fail)
{
    // The sign is read at each call, so a request made after a refresh sends the newer one.
    networkManager->shareNetworkEngine().GETJson(kPath, {{"sign", QVSStoredSign(QVSDoctorSign)}}, nullptr,
                                                 std::move(success), std::move(fail));
}
