/*
 * Starts both catalogue checks through the shared QVSProjectItemBiz, and separately lets callers
 * broadcast an object under the update notification.
 */
#include "business/reference/QVSUpdateResourcesHandler.h"

#include <nlohmann/json.hpp>

#include "business/reference/QVSProjectItemBiz.h"
#include "platform/foundation/NotificationCenter.h"

QVSUpdateResourcesHandler& QVSUpdateResourcesHandler::defaultHandler()
{
    static QVSUpdateResourcesHandler* handler = new QVSUpdateResourcesHandler;  // never released
    return *handler;
}

void QVSUpdateResourcesHandler::updateResources()
{
    auto& biz = QVSProjectItemBiz::shareInstance();
    // Both checks queue on the same single reading thread, so the item copy is parsed before the
    // titles copy.
    biz.checkProjectItemUpdate();
    biz.checkDoctorHospitalTitleUpdate();
}

void QVSUpdateResourcesHandler::postUpdate(const nlohmann::json& object)
{
    qvs::NotificationCenter::defaultCenter().post(QVSUpdateResourcesNotification, object);
}
