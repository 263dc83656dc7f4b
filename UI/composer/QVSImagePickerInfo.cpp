#include "UI/composer/QVSImagePickerInfo.h"

#include <any>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"

const QVSImagePickerInfo* QVSImagePickerInfo::of(const qvs::Notification& notification) {
    if (notification.name != kQVSImagePickerImageDidSelect) return nullptr;
    return std::any_cast<QVSImagePickerInfo>(&notification.context);
}

void QVSImagePickerInfo::post(const void* sender) const {
    // The user info names the keys that are filled, as the phone's dictionary would hold them.
    nlohmann::json keys = nlohmann::json::object();
    if (image) keys[kQVSImagePickerInfoImage] = true;
    if (pickerImgBean) keys[kQVSImagePickerInfoPickerImgBean] = true;
    qvs::NotificationCenter::defaultCenter().post(kQVSImagePickerImageDidSelect, nullptr, keys, sender,
                                                  std::any(*this));
}
