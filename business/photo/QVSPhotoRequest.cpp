/*
 * Passes one upload to the picture engine, adding the type as a form field and leaving the outcome
 * to the caller's blocks.
 */
#include "business/photo/QVSPhotoRequest.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkPicManager.h"

void QVSPhotoRequest::requestUploadPhotoData(const nlohmann::json& files, unsigned uploadType, QVSResponseBlock success,
                                             QVSErrorBlock fail) {
    // The type travels beside the file as a form field, {"type": 2} for a single upload.
    const nlohmann::json params{{kUploadTypeField, uploadType}};
    QVSNetworkPicManager::defaultManager().shareNetworkEngine().uploadFile8JsonWithPath(
        kUploadPath, params, nullptr, files, kPictureMime, [](double) {}, std::move(success), std::move(fail));
}

void QVSPhotoRequest::requestUploadPhoto(const qvs::ImagePtr&, QVSResponseBlock, QVSErrorBlock) {}
