/*
 * Turns a choice on a two-button sheet into an image passed to onImage_. Both branches start an
 * observer with watchForImage, attach it to the controller that will produce the picture, and only
 * then show that controller; either result arrives in imageDidFinishEditCallBack. The album branch
 * goes through finishSelectedImages first, which scales the pick and pushes the crop onto the
 * picker's own container.
 */
#include "UI/account/QVSAvatarSource.h"

#include "UI/account/QVSAccountForm.h"
#include "UI/composer/QVSAssetsGroupViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/composer/QVSImagePickerObserver.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ImageExtension.h"
#include "business/diary/QVSPickerImageBean.h"

QVSAvatarSource::QVSAvatarSource(qvs::ViewController& owner, std::function<void(const qvs::ImagePtr&)> onImage)
    : owner_(owner), onImage_(std::move(onImage)) {}

// The sheet and the crop screen are shared and may outlive this object, so their raw pointers back
// to it are cleared here.
QVSAvatarSource::~QVSAvatarSource() {
    if (observer_) observer_->stop();
    if (sheet_) sheet_->setDelegate(nullptr);
    if (cropViewController_) cropViewController_->delegate = nullptr;
}

void QVSAvatarSource::popUploadHeaderActionSheet(qvs::View& view) {
    sheet_ = std::make_shared<qvs::ActionSheet>("", this, std::string("取消"), std::nullopt,
                                                std::vector<std::string>{"拍照", "相册"});
    sheet_->setTag(kSheetTag);
    sheet_->showInView(view);
}

void QVSAvatarSource::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    // Other buttons count up from firstOtherButtonIndex in list order, so the camera is the first
    // and the albums the next. Any other index, such as cancel, does nothing.
    if (buttonIndex == sheet.firstOtherButtonIndex())
        showImgPicker();
    else if (buttonIndex == sheet.firstOtherButtonIndex() + 1)
        showPhotoLibary();
}

bool QVSAvatarSource::isWaitingForImage() const { return observer_ && observer_->isObserving(); }

void QVSAvatarSource::watchForImage() {
    // One watch at a time: the earlier one is stopped before observer_ is replaced.
    if (observer_) observer_->stop();
    // alive_ dies with this object, so a late callback finds the weak pointer expired and returns
    // before it touches `this`.
    std::weak_ptr<int> alive = alive_;
    observer_ = QVSImagePickerObserver::observe([this, alive](const QVSImagePickerInfo& info, const void* sender) {
        if (!alive.expired()) imageDidFinishEditCallBack(info, sender);
    });
}

void QVSAvatarSource::showImgPicker() {
    auto* nav = QVSAccountForm::rootNavigation(owner_);
    // Leaving before watchForImage keeps a watch from being started for a camera that is not
    // shown.
    if (!nav) return;
    watchForImage();
    auto camera = std::make_shared<QVSImagePickerController>();
    observer_->attach(*camera);
    nav->presentViewController(camera, true);
}

void QVSAvatarSource::showPhotoLibary() {
    auto* nav = QVSAccountForm::rootNavigation(owner_);
    if (!nav) return;
    // Kept between openings, so an earlier pick shows as picked.
    if (!picBeans_) picBeans_ = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    auto list = std::make_shared<QVSAssetsGroupViewController>();
    list->selectedImages = picBeans_;
    list->delegate = this;
    list->selectMax = 1;
    list->type = 2;
    pickerNavi_ = std::make_shared<QVSNavigationController>(list);
    auto grid = std::make_shared<QVSAssetsPickerViewController>();
    // The same vector that the album list holds, so both screens work on one selection.
    grid->selectedImages = picBeans_;
    grid->delegate = this;
    grid->selectMax = 1;
    grid->type = 2;
    pickerNavi_->pushViewController(grid, false);
    nav->presentViewController(pickerNavi_, true);
}

void QVSAvatarSource::finishSelectedImages(const QVSPickerImages& images) {
    if (!images || images->empty()) return;
    const auto& first = images->front();
    // A pick missing either picture was not read whole: nothing is cropped and the picker stays.
    if (!first || !first->thumbnail || !first->fullScreenImage || !pickerNavi_) return;
    // When scaling yields no image, the crop below gets the full-screen picture instead.
    qvs::ImagePtr scaled = ImageExtension::imageWithServerSize(first->fullScreenImage, {kServerWidth, kServerHeight});
    watchForImage();
    cropViewController_ = std::make_shared<KrelImageCropViewController>(scaled ? scaled : first->fullScreenImage,
                                                                        KrelImageCropViewController::Circle);
    cropViewController_->cropType = 1;
    cropViewController_->qvsnavigationController = pickerNavi_;
    cropViewController_->delegate = this;
    observer_->attach(*cropViewController_);
    pickerNavi_->pushViewController(cropViewController_, false);
}

void QVSAvatarSource::imageCropViewControllerDidCancelCrop(KrelImageCropViewController&) {}

void QVSAvatarSource::imageDidFinishEditCallBack(const QVSImagePickerInfo& info, const void* sender) {
    // Stopped before the image is handed on, so one watch delivers one result; another image needs
    // a new watchForImage.
    if (observer_) observer_->stop();
    if (info.image && onImage_) onImage_(info.image);
    // Without a sender the image has still been delivered, but no screen is dismissed.
    if (!sender) return;
    // The camera screen is still presented under the crop; the album's container went with it.
    if (auto* nav = QVSAccountForm::rootNavigation(owner_))
        if (std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController()))
            nav->dismissViewController(true);
}
