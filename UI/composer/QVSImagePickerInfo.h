#pragma once
// The picked-image notification: the camera screen (a photo and its prepared bean) and the
// crop screen (the cut image) post it once their own dismissal has finished. The values ride
// in the notification's context as one QVSImagePickerInfo; the sender is the crop screen, or
// nothing for the camera screen.

#include <memory>

#include "platform/graphics/Image.h"

namespace qvs {
struct Notification;
}
class QVSPickerImageBean;

inline constexpr char kQVSImagePickerImageDidSelect[] = "__kQVSImagePickerImageDidSelect__";
inline constexpr char kQVSImagePickerInfoImage[] = "__kQVSImagePickerInfoImage__";
inline constexpr char kQVSImagePickerInfoPickerImgBean[] = "__kQVSImagePickerInfoPickerImgBean__";

struct QVSImagePickerInfo {
    qvs::ImagePtr image;                                 // under kQVSImagePickerInfoImage
    std::shared_ptr<QVSPickerImageBean> pickerImgBean;   // under kQVSImagePickerInfoPickerImgBean

    // The values of a picked-image notification; nothing for any other post.
    static const QVSImagePickerInfo* of(const qvs::Notification& notification);
    // Posts the notification with these values (main thread).
    void post(const void* sender) const;
};
