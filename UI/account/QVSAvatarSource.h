#pragma once
// The two roads to a new avatar that the account screens share: a "拍照"/"相册" sheet, then the
// front camera (which crops in a circle itself) or the album picker opened on the photos with the
// albums one step back, followed by the circle crop. The cropped image is handed back once; the
// screen uploads it. Cancelling any step hands nothing back.

#include <functional>
#include <memory>

#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "basicframework/ImageExtension.h"
#include "platform/graphics/Image.h"
#include "platform/ui/panels/ActionSheet.h"

class QVSImagePickerObserver;
class QVSNavigationController;
struct QVSImagePickerInfo;
namespace qvs {
class View;
class ViewController;
}  // namespace qvs

class QVSAvatarSource : public qvs::ActionSheetDelegate,
                        public QVSAssetsPickerViewControllerDelegate,
                        public KrelImageCropViewControllerDelegate {
public:
    static constexpr long kSheetTag = 111;
    // Photos from the albums are scaled down to this width before the crop.
    static constexpr double kServerWidth = ImageExtension::kServerSize.width;
    static constexpr double kServerHeight = ImageExtension::kServerSize.height;

    // `owner`: the screen whose root container presents the camera and the picker; it owns
    // this source and outlives it.
    QVSAvatarSource(qvs::ViewController& owner, std::function<void(const qvs::ImagePtr&)> onImage);
    ~QVSAvatarSource() override;

    // The source sheet, shown in `view`.
    void popUploadHeaderActionSheet(qvs::View& view);
    void showImgPicker();
    void showPhotoLibary();

    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    void finishSelectedImages(const QVSPickerImages& images) override;
    void imageCropViewControllerDidCancelCrop(KrelImageCropViewController& controller) override;

    const std::shared_ptr<qvs::ActionSheet>& actionSheet() const { return sheet_; }
    const std::shared_ptr<QVSNavigationController>& pickerNavi() const { return pickerNavi_; }
    const std::shared_ptr<KrelImageCropViewController>& cropViewController() const { return cropViewController_; }
    bool isWaitingForImage() const;

private:
    void watchForImage();
    void imageDidFinishEditCallBack(const QVSImagePickerInfo& info, const void* sender);

    qvs::ViewController& owner_;
    std::function<void(const qvs::ImagePtr&)> onImage_;
    std::shared_ptr<qvs::ActionSheet> sheet_;
    QVSPickerImages picBeans_;
    std::shared_ptr<QVSNavigationController> pickerNavi_;
    std::shared_ptr<KrelImageCropViewController> cropViewController_;
    std::shared_ptr<QVSImagePickerObserver> observer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
