#include "UI/composer/ComposerPhotoStrip.h"

#include <algorithm>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/composer/QVSAssetsGroupViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/composer/QVSImagePickerObserver.h"
#include "basicframework/ImageExtension.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/ViewController.h"

using qvs::Rect;

namespace {

constexpr double kStripCornerRadius = 4;

bool showsAndSends(const std::shared_ptr<QVSPickerImageBean>& photo) {
    return photo && photo->thumbnail && photo->fullScreenImage;
}

std::shared_ptr<qvs::ImageView> stripThumbnail(const qvs::ImagePtr& thumbnail) {
    auto thumb = std::make_shared<qvs::ImageView>(thumbnail);
    thumb->setContentMode(qvs::ContentMode::ScaleAspectFill);
    thumb->setClipsToBounds(true);
    thumb->layer().setCornerRadius(kStripCornerRadius);
    return thumb;
}

}  // namespace

ComposerPhotoStrip::ComposerPhotoStrip(double width, Look look)
    : look_(look), picBeans_(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>()) {
    strip_ = std::make_shared<qvs::ScrollView>(Rect{0, 0, width, kHeight});
    strip_->setShowsHorizontalScrollIndicator(false);
    addButton_ = std::make_shared<qvs::Button>(Rect{kAddLeftEmpty, kTileTop, kTile, kTile});
    addButton_->setBackgroundImage(qvs::Image::named("input_add_pic.png"), qvs::ControlState::Normal);
    addButton_->setBackgroundColor(strip_->backgroundColor());
    addButton_->addTarget(this, [this](qvs::Control&) {
        if (onAdd) onAdd();
    }, qvs::ControlEvent::TouchUpInside);
    strip_->addSubview(addButton_);
}

ComposerPhotoStrip::~ComposerPhotoStrip() { stopWaitingForCamera(); }

bool ComposerPhotoStrip::append(const std::shared_ptr<QVSPickerImageBean>& photo) {
    if (!showsAndSends(photo) || count() >= kMaxPhotos) return false;
    if (std::find(picBeans_->begin(), picBeans_->end(), photo) != picBeans_->end()) return false;
    photo->selectedIndex = count();
    picBeans_->push_back(photo);
    uploadPics_.push_back(stripThumbnail(photo->thumbnail));
    bigPics_.push_back(ImageExtension::imageWithServerSize(photo->fullScreenImage, {kServerWidth, kServerWidth}));
    return true;
}

std::vector<std::shared_ptr<QVSPickerImageBean>> ComposerPhotoStrip::replaceWith(const QVSPickerImages& chosen) {
    // The picker hands back this strip's own list, edited in place: read it before emptying.
    std::vector<std::shared_ptr<QVSPickerImageBean>> kept = chosen ? *chosen : *picBeans_;
    std::erase_if(kept, [](const auto& photo) { return !showsAndSends(photo); });
    if (static_cast<long>(kept.size()) > kMaxPhotos) kept.resize(static_cast<std::size_t>(kMaxPhotos));
    for (const auto& dropped : *picBeans_)
        if (dropped && std::find(kept.begin(), kept.end(), dropped) == kept.end()) dropped->selectedIndex = -1;
    picBeans_->clear();
    uploadPics_.clear();
    bigPics_.clear();
    for (const auto& photo : kept) append(photo);
    return kept;
}

bool ComposerPhotoStrip::remove(long index) {
    if (index < 0 || index >= count()) return false;
    (*picBeans_)[static_cast<std::size_t>(index)]->selectedIndex = -1;
    picBeans_->erase(picBeans_->begin() + index);
    uploadPics_.erase(uploadPics_.begin() + index);
    bigPics_.erase(bigPics_.begin() + index);
    renumber();
    return true;
}

void ComposerPhotoStrip::renumber() {
    long position = 0;
    for (const auto& photo : *picBeans_) photo->selectedIndex = position++;
}

void ComposerPhotoStrip::reload() {
    const auto shown = strip_->subviews();
    for (const auto& sub : shown) sub->removeFromSuperview();
    deleteButtons_.clear();
    const long n = count();
    if (n == 0) {
        addButton_->setFrame({kAddLeftEmpty, kTileTop, kTile, kTile});
        addButton_->setHidden(false);
        strip_->addSubview(addButton_);
        strip_->setScrollEnabled(false);
        strip_->setContentSize(strip_->bounds().size);
        strip_->setContentOffset({0, 0});
        return;
    }
    for (long i = 0; i < n; ++i) {
        const double x = look_.tileLeft + static_cast<double>(i) * kTileStep;
        const auto& thumb = uploadPics_[static_cast<std::size_t>(i)];
        thumb->setFrame({x, kTileTop, kTile, kTile});
        strip_->addSubview(thumb);
        auto remove = std::make_shared<qvs::Button>(
            Rect{x + kTile - kDeleteSize / 2, kTileTop - kDeleteSize / 2, kDeleteSize, kDeleteSize});
        remove->setBackgroundImage(qvs::Image::named(look_.deletePicture), qvs::ControlState::Normal);
        remove->setTag(i);
        ClickFrameChange::setEnlargeEdgeWithTop(*remove, 20, 20, 10, 10);
        remove->addTarget(this, [this](qvs::Control& sender) {
            if (onDelete) onDelete(sender.tag());
        }, qvs::ControlEvent::TouchUpInside);
        strip_->addSubview(remove);
        deleteButtons_.push_back(remove);
    }
    const double addX = look_.tileLeft + static_cast<double>(n) * kTileStep;
    addButton_->setFrame({addX, kTileTop, kTile, kTile});
    strip_->addSubview(addButton_);
    const bool full = n >= kMaxPhotos;
    addButton_->setHidden(full);
    strip_->setScrollEnabled(true);
    const double contentWidth = full ? addX : addButton_->frame().maxX() + kTrailing;
    strip_->setContentSize({contentWidth, kHeight});
}

// ---- Photo sources ----

std::shared_ptr<qvs::ActionSheet> ComposerPhotoStrip::showSourceSheet(qvs::View& in, qvs::ActionSheetDelegate* delegate) {
    auto sheet = std::make_shared<qvs::ActionSheet>("", delegate, std::string("取消"), std::nullopt,
                                                    std::vector<std::string>{kTakePhoto, kAlbum});
    sheet->showInView(in);
    return sheet;
}

ComposerPhotoStrip::Source ComposerPhotoStrip::sourceAt(qvs::ActionSheet& sheet, long buttonIndex) {
    if (buttonIndex < 0 || buttonIndex == sheet.cancelButtonIndex()) return Source::None;
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title == kTakePhoto) return Source::Camera;
    if (title == kAlbum) return Source::Album;
    return Source::None;
}

void ComposerPhotoStrip::openCamera(qvs::ViewController& host, std::function<void(const QVSImagePickerInfo&)> arrived) {
    stopWaitingForCamera();
    cameraObserver_ = QVSImagePickerObserver::observe(
        [arrived = std::move(arrived)](const QVSImagePickerInfo& info, const void*) { arrived(info); });
    auto camera = QVSImagePickerController::initOrignalStyle();
    // A cancelled camera ends the wait, so a later photo does not land here.
    cameraObserver_->attach(*camera);
    host.presentViewController(camera, true);
}

void ComposerPhotoStrip::stopWaitingForCamera() {
    if (cameraObserver_) cameraObserver_->stop();
}

bool ComposerPhotoStrip::waitsForCamera() const { return cameraObserver_ && cameraObserver_->isObserving(); }

void ComposerPhotoStrip::openAlbum(qvs::ViewController& host, QVSAssetsPickerViewControllerDelegate* delegate) {
    QVSAssetsGroupViewController::presentPicker(host, picBeans_, delegate);
}
