/*
 * Waits for a single picked image and hands it to a handler once. observe() puts the object under
 * a shared_ptr and then registers it; a photo, a cancelled camera or crop, and destruction all
 * lead to stop(), which unregisters at most once per registration. The callbacks hold weak
 * pointers, so the caller must keep the returned pointer for the wait to last.
 */
#include "UI/composer/QVSImagePickerObserver.h"

#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<QVSImagePickerObserver> QVSImagePickerObserver::observe(Handler handler) {
    std::shared_ptr<QVSImagePickerObserver> observer(new QVSImagePickerObserver(std::move(handler)));
    // Kept out of the constructor because weak_from_this() is empty until a shared_ptr owns the
    // object.
    observer->start();
    return observer;
}

QVSImagePickerObserver::~QVSImagePickerObserver() { stop(); }

void QVSImagePickerObserver::start() {
    std::weak_ptr<QVSImagePickerObserver> weak = weak_from_this();
    observing_ = true;
    token_ = qvs::NotificationCenter::defaultCenter().addObserver(
        kQVSImagePickerImageDidSelect, [weak](const qvs::Notification& notification) {
            auto self = weak.lock();
            const QVSImagePickerInfo* info = QVSImagePickerInfo::of(notification);
            if (!self || !info || !self->isObserving()) return;
            // Ends the wait before the handler runs, so a photo posted from within it cannot run
            // it twice.
            self->stop();
            if (self->handler_) self->handler_(*info, notification.sender);
        });
}

void QVSImagePickerObserver::stop() {
    if (!observing_) return;
    observing_ = false;
    qvs::NotificationCenter::defaultCenter().removeObserver(token_);
}

void QVSImagePickerObserver::attach(QVSImagePickerController& camera) {
    std::weak_ptr<QVSImagePickerObserver> weak = weak_from_this();
    camera.cancelled = [weak] {
        if (auto self = weak.lock()) self->stop();
    };
}

void QVSImagePickerObserver::attach(KrelImageCropViewController& crop) {
    std::weak_ptr<QVSImagePickerObserver> weak = weak_from_this();
    crop.cancelled = [weak] {
        if (auto self = weak.lock()) self->stop();
    };
}
