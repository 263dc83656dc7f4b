#pragma once
// The album picker's photo grid. It edits the caller's array of picks in place while the user
// taps tiles; "完成" (or a pick in the single style) prepares every pick off the main thread
// (thumbnail, a full-screen image at most 800 wide, re-encoded as JPEG 0.9 when its file is
// above 300 KB) and hands the array to the delegate on the main thread.
//
// Styles: 0 numbered (limit 9 when none is set), 1 check marks to the limit, 2 single pick
// that replaces the last one and leaves the picker open. "取消" puts the caller's array back
// as it was when the picker opened.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "basicframework/QVSContentLimits.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/lists/TableViewDataSource.h"

namespace qvs {
class AssetRepresentation;
class AssetsGroup;
class AssetsLibrary;
class Layer;
class TableView;
}  // namespace qvs

class QVSAssetsBottomView;
class QVSPickerImageBean;

using QVSPickerImages = std::shared_ptr<std::vector<std::shared_ptr<QVSPickerImageBean>>>;

class QVSAssetsPickerViewControllerDelegate {
public:
    QVSAssetsPickerViewControllerDelegate() = default;
    QVSAssetsPickerViewControllerDelegate(const QVSAssetsPickerViewControllerDelegate&) {}
    QVSAssetsPickerViewControllerDelegate& operator=(const QVSAssetsPickerViewControllerDelegate&) { return *this; }
    virtual ~QVSAssetsPickerViewControllerDelegate() = default;
    // The caller's own array, prepared.
    virtual void finishSelectedImages(const QVSPickerImages& images) = 0;

private:
    friend class QVSAssetsPickerDelegateRef;
    std::shared_ptr<const char> lifetime_ = std::make_shared<const char>();
};

// The album's hold on its delegate, which it does not own: the screen that opened the album can
// be popped (a swipe back) while the album is open or its photos are being prepared, and then
// the album has no one to hand them to.
class QVSAssetsPickerDelegateRef {
public:
    QVSAssetsPickerDelegateRef(QVSAssetsPickerViewControllerDelegate* delegate = nullptr) { *this = delegate; }
    QVSAssetsPickerDelegateRef& operator=(QVSAssetsPickerViewControllerDelegate* delegate) {
        delegate_ = delegate;
        lifetime_ = delegate ? delegate->lifetime_ : nullptr;
        return *this;
    }
    QVSAssetsPickerViewControllerDelegate* get() const { return lifetime_.expired() ? nullptr : delegate_; }
    QVSAssetsPickerViewControllerDelegate* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QVSAssetsPickerViewControllerDelegate* delegate_ = nullptr;
    std::weak_ptr<const char> lifetime_;
};

class QVSAssetsPickerViewController : public QVSBasicViewController,
                                      public qvs::TableViewDataSource,
                                      public qvs::TableViewDelegate,
                                      public QVSAssetsPickerCellDelegate,
                                      public qvs::AnimationDelegate {
public:
    static constexpr long kDefaultMax = QVSContentLimits::kMaxPhotos;
    static constexpr double kAnimationDelay = 0.3;
    static constexpr double kBottomInset = 40;
    static constexpr std::uint64_t kReencodeAbove = 307200;
    static constexpr double kReencodeQuality = 0.9;
    static constexpr char kPreparingText[] = "你的美照正在上传中...";

    QVSAssetsPickerViewController();
    ~QVSAssetsPickerViewController() override;

    // The picture a pick hands on, made from its stored file on the calling thread: fitted to the
    // screen, at most the server's size, re-encoded when the file is above kReencodeAbove;
    // nothing when the file cannot be read.
    static qvs::ImagePtr pickedPicture(const qvs::AssetRepresentation& representation);
    // The same from the file's full-screen picture and its size in bytes.
    static qvs::ImagePtr pickedPicture(const qvs::ImagePtr& fullScreen, std::uint64_t fileBytes);

    QVSPickerImages selectedImages;
    QVSAssetsPickerDelegateRef delegate;
    long selectMax = 0;
    long type = 0;
    std::shared_ptr<qvs::AssetsGroup> group;

    void viewDidLoad() override;

    // Reads the album's photos into the grid, matching the caller's picks by address.
    void getImages();
    long rowsForGroup(long count) const;
    QVSAssetsPickerCell::Beans getImageBeans(long row) const;
    void showPicsAnimation();
    void animationDidStop(const std::shared_ptr<qvs::Animation>& animation, bool finished) override;
    void finish();
    void saveImageBean();
    void cancelClick();
    void goback();

    void QVSAssetsPickerCellPicClick(QVSAssetsPickerCell& cell, long index,
                                     const std::shared_ptr<QVSPickerImageBean>& imageBean, bool isSelected) override;

    // ---- Parts, for tests and drivers ----
    const std::vector<std::shared_ptr<QVSPickerImageBean>>& images() const { return images_; }
    const std::shared_ptr<qvs::TableView>& assetTable() const { return assetTable_; }
    const std::shared_ptr<QVSAssetsBottomView>& bottomView() const { return bottomView_; }
    const std::shared_ptr<qvs::View>& preparationOverlay() const { return backgroundView_; }
    // The cover of the entry animation; null when none shows.
    const std::shared_ptr<qvs::View>& coverView() const { return backgroundImageView_; }
    std::size_t animatingLayerCount() const { return animationArray_.size(); }

    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) override;

    // The picking style and limit a grid settles on from what it was given.
    static void settleStyle(long& type, long& selectMax);

private:
    void setTitleText(const std::string& title);
    void imagesLoaded();
    void updateBottomText();
    void remarkVisibleCells();
    void renumber();
    void closeContainer();

    std::unique_ptr<qvs::AssetsLibrary> library_;
    std::vector<std::shared_ptr<QVSPickerImageBean>> images_;
    std::shared_ptr<qvs::TableView> assetTable_;
    std::shared_ptr<QVSAssetsBottomView> bottomView_;
    std::shared_ptr<qvs::View> backgroundView_;
    std::shared_ptr<qvs::View> backgroundImageView_;
    std::vector<std::shared_ptr<qvs::Layer>> animationArray_;
    std::size_t animationCount_ = 0;
    std::mutex animationLock_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
