/*
 * Keeps a row of photos in parallel lists and draws them as tiles followed by an add button.
 * uploadPics_, bigPics_ and urls_ hold one entry per photo in the same order, the first
 * presentCount_ being photos that were already there and the rest newly added. picBeans_ holds the
 * added ones alone, so photo i is found there at i - presentCount_. append(), replaceWith() and
 * remove() change the lists without drawing, and reload() must follow to show the result;
 * showPresent() calls it itself.
 */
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
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/ViewController.h"

using qvs::Rect;

namespace {

constexpr double kStripCornerRadius = 4;

// Both pictures are needed: the thumbnail is drawn on the tile, and the full-screen image is what
// append() scales for upload.
bool showsAndSends(const std::shared_ptr<QVSPickerImageBean>& photo) {
    return photo && photo->thumbnail && photo->fullScreenImage;
}

std::shared_ptr<qvs::ImageView> stripThumbnail(const qvs::ImagePtr& thumbnail) {
    auto thumb = std::make_shared<qvs::ImageView>(thumbnail);
    thumb->setContentMode(qvs::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture that is not square spill over its tile; clipping cuts that off
    // and also makes the rounded corners show.
    thumb->setClipsToBounds(true);
    thumb->layer().setCornerRadius(kStripCornerRadius);
    return thumb;
}

}  // namespace

ComposerPhotoStrip::ComposerPhotoStrip(double width, Look look)
    : look_(look), picBeans_(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>()) {
    strip_ = std::make_shared<qvs::ScrollView>(Rect{0, 0, width, look_.height});
    strip_->setShowsHorizontalScrollIndicator(false);
    addButton_ = std::make_shared<qvs::Button>(Rect{kAddLeftEmpty, look_.tileTop, kTile, kTile});
    addButton_->setBackgroundImage(qvs::Image::named("input_add_pic.png"), qvs::ControlState::Normal);
    addButton_->setBackgroundColor(strip_->backgroundColor());
    // onAdd is looked up at each tap, so the owner may set or change it after construction.
    addButton_->addTarget(this, [this](qvs::Control&) {
        if (onAdd) onAdd();
    }, qvs::ControlEvent::TouchUpInside);
    strip_->addSubview(addButton_);
}

ComposerPhotoStrip::~ComposerPhotoStrip() { stopWaitingForCamera(); }

std::vector<ComposerPhotoStrip::Photo> ComposerPhotoStrip::photos() const {
    std::vector<Photo> all;
    for (long i = 0; i < count(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        // With 2 present photos, photo 3 is picBeans_[1]. Present photos have no pick, and their
        // big picture is null until it has been loaded.
        const auto pick = i < presentCount_ ? nullptr : (*picBeans_)[static_cast<std::size_t>(i - presentCount_)];
        all.push_back({urls_[at], pick, bigPics_[at], uploadPics_[at]});
    }
    return all;
}

void ComposerPhotoStrip::showPresent(const std::vector<std::string>& urls, std::function<void()> shown) {
    const long first = presentCount_;
    for (const auto& url : urls) {
        if (count() >= look_.maxPhotos) break;
        // Present photos stay ahead of the added ones.
        const auto at = static_cast<std::ptrdiff_t>(presentCount_++);
        uploadPics_.insert(uploadPics_.begin() + at, stripThumbnail(qvs::Image::named("pic_m.png")));
        bigPics_.insert(bigPics_.begin() + at, nullptr);
        urls_.insert(urls_.begin() + at, url);
    }
    // Nothing was added, because the list was empty or the strip full. No picture reply would come
    // to end the wait, so the strip is drawn and the caller told at once.
    if (presentCount_ == first) {
        reload();
        if (shown) shown();
        return;
    }
    // Each photo holds its place in the given order; its picture arrives when it arrives.
    strip_->setHidden(true);
    // Set to the full number before the first request, so a picture that is answered immediately
    // cannot bring the count to zero while others are still to be asked for.
    presentWaiting_ = presentCount_ - first;
    auto done = std::make_shared<std::function<void()>>(std::move(shown));
    std::weak_ptr<bool> alive = alive_;
    for (long i = first; i < presentCount_; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const auto view = uploadPics_[at];
        qvs::setImageWithURL(*view, *urls_[at], qvs::Image::named("pic_m.png"), qvs::kImageHighPriority,
                             [this, alive, view, done](qvs::ImagePtr image, const std::optional<qvs::HttpError>& error,
                                                       qvs::ImageCacheType, const std::string&) {
                                 if (alive.expired()) return;
                                 if (image && !error) {
                                     // The photo is found by its view and not by its index, since
                                     // removals may have shifted the lists during loading. If it
                                     // has been removed, its picture is dropped.
                                     const auto found = std::find(uploadPics_.begin(), uploadPics_.end(), view);
                                     if (found != uploadPics_.end()) bigPics_[found - uploadPics_.begin()] = image;
                                 }
                                 // Failed pictures and removed photos count down as well. With
                                 // three photos of which one fails, the count goes 3, 2, 1, 0, and
                                 // the last reply shows the strip and runs the callback once. The
                                 // failed one keeps its null big picture.
                                 if (--presentWaiting_ != 0) return;
                                 strip_->setHidden(false);
                                 reload();
                                 if (*done) (*done)();
                             });
    }
}

// Refuses a photo that lacks a picture, exceeds the limit or is already in the strip, and changes
// nothing in that case.
bool ComposerPhotoStrip::append(const std::shared_ptr<QVSPickerImageBean>& photo) {
    if (!showsAndSends(photo) || count() >= look_.maxPhotos) return false;
    if (std::find(picBeans_->begin(), picBeans_->end(), photo) != picBeans_->end()) return false;
    // Read before the push, so it is the position counted from 0 among the added photos; present
    // photos do not count.
    photo->selectedIndex = static_cast<long>(picBeans_->size());
    picBeans_->push_back(photo);
    uploadPics_.push_back(stripThumbnail(photo->thumbnail));
    bigPics_.push_back(ImageExtension::imageWithServerSize(photo->fullScreenImage, {kServerWidth, kServerWidth}));
    // An added photo has no address, but an empty entry keeps urls_ in step with the other lists.
    urls_.emplace_back();
    return true;
}

std::vector<std::shared_ptr<QVSPickerImageBean>> ComposerPhotoStrip::replaceWith(const QVSPickerImages& chosen) {
    // The picker hands back this strip's own list, edited in place: read it before emptying.
    std::vector<std::shared_ptr<QVSPickerImageBean>> kept = chosen ? *chosen : *picBeans_;
    // Unusable photos go first so that they take up no room. With a limit of 9 and 2 present
    // photos there is room for 7, and picks after the seventh are cut off.
    std::erase_if(kept, [](const auto& photo) { return !showsAndSends(photo); });
    const long room = std::max(0L, look_.maxPhotos - presentCount_);
    if (static_cast<long>(kept.size()) > room) kept.resize(static_cast<std::size_t>(room));
    // Must run before picBeans_ is emptied, as it compares the old picks with the kept ones. Those
    // left out get -1, the mark of a photo that is not chosen.
    for (const auto& dropped : *picBeans_)
        if (dropped && std::find(kept.begin(), kept.end(), dropped) == kept.end()) dropped->selectedIndex = -1;
    // The vector is emptied and refilled, not exchanged for a new one, because openAlbum() shares
    // this same object with the picker.
    picBeans_->clear();
    const auto present = static_cast<std::size_t>(presentCount_);
    // Cutting the lists to the present photos drops the added entries alone; append() then
    // rebuilds them and numbers the picks from 0.
    uploadPics_.resize(present);
    bigPics_.resize(present);
    urls_.resize(present);
    for (const auto& photo : kept) append(photo);
    return kept;
}

// Takes a position in the whole strip and answers false outside it. Call reload() afterwards,
// since the delete buttons carry the positions of the last drawing in their tags.
bool ComposerPhotoStrip::remove(long index) {
    if (index < 0 || index >= count()) return false;
    if (index < presentCount_) {
        // A present photo has no entry in picBeans_, so lowering the count is enough; it also
        // moves the border to where the added photos now begin.
        --presentCount_;
    } else {
        const auto pick = picBeans_->begin() + (index - presentCount_);
        (*pick)->selectedIndex = -1;
        picBeans_->erase(pick);
    }
    uploadPics_.erase(uploadPics_.begin() + index);
    bigPics_.erase(bigPics_.begin() + index);
    urls_.erase(urls_.begin() + index);
    // Closes the gap in the picks: after the middle one of 0, 1, 2 is removed, the last becomes 1.
    renumber();
    return true;
}

void ComposerPhotoStrip::renumber() {
    long position = 0;
    for (const auto& photo : *picBeans_) photo->selectedIndex = position++;
}

void ComposerPhotoStrip::reload() {
    // Works on a copy of the subview list, because removing a view changes the list being walked.
    const auto shown = strip_->subviews();
    for (const auto& sub : shown) sub->removeFromSuperview();
    deleteButtons_.clear();
    const long n = count();
    const double top = look_.tileTop;
    // An empty strip shows just the add button in its own starting place. Scrolling is switched
    // off and the offset reset, so a position left from a longer row does not hide it.
    if (n == 0) {
        addButton_->setFrame({kAddLeftEmpty, top, kTile, kTile});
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
        thumb->setFrame({x, top, kTile, kTile});
        strip_->addSubview(thumb);
        // Centred on the tile's top right corner, and added after the thumbnail so that it lies
        // above it.
        auto remove = std::make_shared<qvs::Button>(
            Rect{x + kTile - kDeleteSize / 2, top - kDeleteSize / 2, kDeleteSize, kDeleteSize});
        remove->setBackgroundImage(qvs::Image::named(look_.deletePicture), qvs::ControlState::Normal);
        // The tag carries the position that onDelete receives, the same numbering remove() takes.
        remove->setTag(i);
        ClickFrameChange::setEnlargeEdgeWithTop(*remove, 20, 20, look_.deleteReach, look_.deleteReach);
        remove->addTarget(this, [this](qvs::Control& sender) {
            if (onDelete) onDelete(sender.tag());
        }, qvs::ControlEvent::TouchUpInside);
        strip_->addSubview(remove);
        deleteButtons_.push_back(remove);
    }
    // The place just after the last photo. In a full strip the add button is hidden and the
    // content ends here; otherwise it ends behind the button plus a margin.
    const double addX = look_.tileLeft + static_cast<double>(n) * kTileStep;
    addButton_->setFrame({addX, top, kTile, kTile});
    strip_->addSubview(addButton_);
    const bool full = n >= look_.maxPhotos;
    addButton_->setHidden(full);
    strip_->setScrollEnabled(true);
    const double contentWidth = full ? addX : addButton_->frame().maxX() + kTrailing;
    strip_->setContentSize({contentWidth, look_.height});
    const double visible = strip_->frame().width();
    // Scrolls to the end so that the add button stays in view: with content 400 wide and 320
    // visible, the offset becomes 80. Narrower content is left alone.
    if (look_.followsEnd && !full && contentWidth > visible) strip_->setContentOffset({contentWidth - visible, 0});
}

// ---- Photo sources ----

std::shared_ptr<qvs::ActionSheet> ComposerPhotoStrip::showSourceSheet(qvs::View& in, qvs::ActionSheetDelegate* delegate) {
    auto sheet = std::make_shared<qvs::ActionSheet>("", delegate, std::string("取消"), std::nullopt,
                                                    std::vector<std::string>{kTakePhoto, kAlbum});
    sheet->showInView(in);
    return sheet;
}

// Matches the button by its title and not by its index, so the order of the sheet's entries does
// not matter. Cancel, a negative index and unknown titles all give None.
ComposerPhotoStrip::Source ComposerPhotoStrip::sourceAt(qvs::ActionSheet& sheet, long buttonIndex) {
    if (buttonIndex < 0 || buttonIndex == sheet.cancelButtonIndex()) return Source::None;
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title == kTakePhoto) return Source::Camera;
    if (title == kAlbum) return Source::Album;
    return Source::None;
}

void ComposerPhotoStrip::openCamera(qvs::ViewController& host, std::function<void(const QVSImagePickerInfo&)> arrived) {
    // Ends an earlier wait first, so that one photo is not delivered to two receivers.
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

// A stopped observer is kept, so its mere presence does not mean that a photo is awaited.
bool ComposerPhotoStrip::waitsForCamera() const { return cameraObserver_ && cameraObserver_->isObserving(); }

void ComposerPhotoStrip::openAlbum(qvs::ViewController& host, QVSAssetsPickerViewControllerDelegate* delegate) {
    // Nine is the picker's own limit, with numbered picks; a smaller room is set, with ticks.
    const long room = look_.maxPhotos < kMaxPhotos ? std::max(1L, look_.maxPhotos - presentCount_) : 0;
    // Zero leaves the picker's own limit in force, so a smaller strip passes at least 1, even when
    // full. With a limit of 3 and 1 present photo, room is 2. The picker gets picBeans_ itself and
    // edits it in place; replaceWith() then brings the other lists into line.
    QVSAssetsGroupViewController::presentPicker(host, picBeans_, delegate, room);
}
