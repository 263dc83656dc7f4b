/*
 * Asks for the hospital list with the sign of the last one applied.
 */
#include "business/reference/QVSHospitalRequest.h"

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/reference/QVSReferenceSync.h"

void QVSHospitalRequest::requestHospitals(const nlohmann::json&, QVSResponseBlock success, QVSErrorBlock fail)
{
    // The sign comes from the stored value at call time; the caller's parameters have no
    // influence.
    networkManager->shareNetworkEngine().GETJson(kPath, {{"sign", QVSStoredSign(QVSHospitalSign)}}, nullptr,
                                                 std::move(success), std::move(fail));
}
