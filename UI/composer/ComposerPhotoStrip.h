#pragma once
// The photo strip of the screens that take several photos, and the lists behind it: a thumbnail
// view and an upload picture (at most 800 wide) per photo, and the picks (the album picker's own
// selection) for the photos added here. They are one list: every photo the strip shows is at the
// same position in the views and pictures, and nothing else is, so a deletion by position removes
// the photo it shows and nothing hidden is ever sent.
//
// A strip may start with present photos, already on the server: they come first, in the order
// given, keep their address, and have an upload picture only once downloaded. The picks are the
// photos after them, in order.
//
// The strip lays out 82-point tiles 95.5 apart, each with a delete button on its top-right
// corner, and the add button after them; when full the add button hides. It also opens the photo
// sources these screens share: the "拍照"/"相册" sheet, the camera and the album picker.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/composer/QVSAssetsPickerViewController.h"
#include "basicframework/ImageExtension.h"
#include "basicframework/QVSContentLimits.h"
#include "platform/graphics/Image.h"

namespace qvs {
class ActionSheet;
class ActionSheetDelegate;
class Button;
class ImageView;
class ScrollView;
class View;
class ViewController;
}  // namespace qvs

class QVSImagePickerObserver;
class QVSPickerImageBean;
struct QVSImagePickerInfo;

class ComposerPhotoStrip {
public:
    static constexpr long kMaxPhotos = QVSContentLimits::kMaxPhotos;
    static constexpr double kHeight = 121;
    static constexpr double kTile = 82;
    static constexpr double kTileTop = 19;
    static constexpr double kTileStep = 95.5;
    static constexpr double kAddLeftEmpty = 19.5;
    static constexpr double kTrailing = 25;
    static constexpr double kDeleteSize = 22;
    static constexpr double kServerWidth = ImageExtension::kServerSize.width;
    static constexpr char kTakePhoto[] = "拍照";
    static constexpr char kAlbum[] = "相册";

    // What differs between the screens: where the first tile starts, the delete picture, and
    // for a smaller strip its room, its height and how it behaves.
    struct Look {
        double tileLeft;
        const char* deletePicture;
        long maxPhotos = kMaxPhotos;
        double height = kHeight;
        double tileTop = kTileTop;
        // The delete button's extra touch room below and to the left (20 above and right).
        double deleteReach = 10;
        // After a change the strip scrolls to show the add button.
        bool followsEnd = false;
    };

    // One photo as the strip holds it: a present one has its address, an added one its pick.
    struct Photo {
        std::optional<std::string> url;
        std::shared_ptr<QVSPickerImageBean> bean;
        qvs::ImagePtr bigImage;
        std::shared_ptr<qvs::ImageView> view;
    };

    ComposerPhotoStrip(double width, Look look);
    ~ComposerPhotoStrip();
    ComposerPhotoStrip(const ComposerPhotoStrip&) = delete;
    ComposerPhotoStrip& operator=(const ComposerPhotoStrip&) = delete;

    const std::shared_ptr<qvs::ScrollView>& view() const { return strip_; }
    const std::shared_ptr<qvs::Button>& addButton() const { return addButton_; }
    const std::vector<std::shared_ptr<qvs::Button>>& deleteButtons() const { return deleteButtons_; }
    const QVSPickerImages& picBeans() const { return picBeans_; }
    const std::vector<std::shared_ptr<qvs::ImageView>>& uploadPics() const { return uploadPics_; }
    // Null for a present photo that was not downloaded.
    const std::vector<qvs::ImagePtr>& bigPics() const { return bigPics_; }
    // The present photos' addresses; none for the added ones.
    const std::vector<std::optional<std::string>>& urls() const { return urls_; }
    long count() const { return static_cast<long>(bigPics_.size()); }
    long presentCount() const { return presentCount_; }
    long maxPhotos() const { return look_.maxPhotos; }
    std::vector<Photo> photos() const;

    // The add button and a photo's delete button (with the photo's position) were tapped.
    std::function<void()> onAdd;
    std::function<void(long index)> onDelete;

    // The present photos from their addresses, cut to the strip's room, each a placeholder until
    // its picture arrives. The strip stays hidden until every one has answered, then lays itself
    // out and runs `shown`; a photo whose download failed stays, without an upload picture.
    void showPresent(const std::vector<std::string>& urls, std::function<void()> shown);
    // A camera photo joins at the end; refused (false) without both pictures, when the strip is
    // full or when the photo is already there. The strip is not rebuilt.
    bool append(const std::shared_ptr<QVSPickerImageBean>& photo);
    // The album's selection replaces every added photo: the picks without both pictures leave it,
    // and it is cut to the room after the present photos. Answers the photos kept, in order. The
    // strip is not rebuilt.
    std::vector<std::shared_ptr<QVSPickerImageBean>> replaceWith(const QVSPickerImages& chosen);
    // Removes the photo at `index` from every list; false when there is none there.
    bool remove(long index);
    // Lays the strip out anew from the lists.
    void reload();

    // ---- Photo sources ----
    enum class Source { None, Camera, Album };
    // The sheet without title: "取消", "拍照" and "相册".
    static std::shared_ptr<qvs::ActionSheet> showSourceSheet(qvs::View& in, qvs::ActionSheetDelegate* delegate);
    static Source sourceAt(qvs::ActionSheet& sheet, long buttonIndex);
    // Presents the standard camera from `host`; `arrived` runs once with the picked-image
    // notification's values. A cancelled camera ends the wait.
    void openCamera(qvs::ViewController& host, std::function<void(const QVSImagePickerInfo&)> arrived);
    void stopWaitingForCamera();
    bool waitsForCamera() const;
    // Presents the album picker on this strip's selection; a strip smaller than nine limits it to
    // the room after the present photos.
    void openAlbum(qvs::ViewController& host, QVSAssetsPickerViewControllerDelegate* delegate);

private:
    void renumber();

    Look look_;
    QVSPickerImages picBeans_;
    std::vector<std::shared_ptr<qvs::ImageView>> uploadPics_;
    std::vector<qvs::ImagePtr> bigPics_;
    std::vector<std::optional<std::string>> urls_;
    long presentCount_ = 0;
    long presentWaiting_ = 0;
    std::shared_ptr<qvs::ScrollView> strip_;
    std::shared_ptr<qvs::Button> addButton_;
    std::vector<std::shared_ptr<qvs::Button>> deleteButtons_;
    std::shared_ptr<QVSImagePickerObserver> cameraObserver_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
