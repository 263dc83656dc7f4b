#pragma once
// The text-entry bar of the detail pages: a text box and "回复" riding on the keyboard over its
// host screen. Types 0 and 2 rest out of sight below the host view and come up with the
// keyboard; types 1 and 3 rest docked at the bottom. Types 2 and 3 have a photo button that
// swaps the keyboard for a tray of up to nine photos from the album or the camera; types 0 and
// 1, whose hosts send text alone (a reply to a floor or to a reply), have no tray at all.
//
// Sending (the button on touch-down, or a typed line break) hands the text and the photos'
// pictures (800 pixels wide, tray order) to the host's send method, named by the host, when
// the host offers it; the bar then hides and clears itself. The host owns the bar.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UI/composer/QVSAssetsPickerViewController.h"
#include "basicframework/QVSContentLimits.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class PanGestureRecognizer;
class ScrollView;
class TapGestureRecognizer;
class ViewController;
}  // namespace qvs

class QVSImagePickerObserver;

// A screen that hosts input bars offers its send methods by name.
class QVSInputViewHost {
public:
    virtual ~QVSInputViewHost() = default;
    virtual bool respondsToInputSelector(std::string_view selector) const = 0;
    virtual void performInputSelector(std::string_view selector, const std::string& text,
                                      const std::vector<qvs::ImagePtr>& images) = 0;
};

inline constexpr char QVSInputViewDidCommentSelector[] = "QVSInputViewDidComment:Imgs:";
inline constexpr char QVSInputViewDidReplySelector[] = "QVSInputViewDidReply:Imgs:";

class QVSInputView : public qvs::View,
                     public qvs::TextViewDelegate,
                     public qvs::ActionSheetDelegate,
                     public QVSAssetsPickerViewControllerDelegate {
public:
    static constexpr double kBarHeight = 44.5;
    static constexpr double kMaskTop = 66;
    static constexpr double kDebounce = 0.5;
    static constexpr double kFocusDelay = 0.05;
    static constexpr double kHideDuration = 0.3;
    static constexpr double kTallText = 67;
    static constexpr double kTallGrowth = 67;
    static constexpr double kSendWidth = 46.5;
    static constexpr double kSendHeight = 29.5;
    static constexpr double kEdge = 7.5;
    static constexpr double kTile = 82;
    static constexpr double kTileStep = 95.5;
    static constexpr double kTrayLeft = 34;
    static constexpr double kTrayTop = 28.5;
    static constexpr long kMaxPhotos = QVSContentLimits::kMaxPhotos;
    static constexpr double kTrayKeyboardHeight = 216;
    static constexpr double kTrayKeyboardDuration = 0.25;
    // The bar's heights for one to four lines of text.
    static constexpr double kLineBarHeights[4] = {44.5, 61.202, 77.904, 94.606};
    static constexpr char kBarColor[] = "#f5f5f5";
    static constexpr char kTrayColor[] = "#eaeaea";
    static constexpr char kSendTitle[] = "回复";
    static constexpr char kPicAddPicture[] = "input_pic_add.png";
    static constexpr char kPicPicture[] = "input_pic.png";
    static constexpr char kAddTilePicture[] = "input_add_pic.png";
    static constexpr char kDeletePicture[] = "input_pic_delete.png";

    // Builds the bar for the host screen (which owns it) and puts it in the host's view.
    static std::shared_ptr<QVSInputView> initWithSuperView(qvs::ViewController& host, long type);
    ~QVSInputView() override;

    void setDidSendSelector(std::string selector) { didSendSelector = std::move(selector); }
    // Absent text is ignored.
    void setPlaceHolderText(const std::optional<std::string>& text);
    void showInputView();
    void showInputViewOnBottom();
    void dismissInputView();

    // ---- What tests and hosts read ----
    long inputType() const { return inputType_; }
    const std::shared_ptr<qvs::TextView>& textView() const { return textView_; }
    const std::shared_ptr<qvs::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<qvs::Button>& picButton() const { return picButton_; }
    const std::shared_ptr<qvs::Label>& picNumLabel() const { return picNumLabel_; }
    // The tray, its add tile and its tip: null for a bar without photos (types 0 and 1).
    const std::shared_ptr<qvs::ScrollView>& picScrollView() const { return picScrollView_; }
    const std::shared_ptr<qvs::Button>& addPicButton() const { return addPicButton_; }
    const std::shared_ptr<qvs::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<qvs::View>& maskView() const { return maskView_; }
    const QVSPickerImages& picBeans() const { return picBeans_; }
    const std::vector<qvs::ImagePtr>& bigPics() const { return bigPics_; }
    const std::vector<std::shared_ptr<qvs::ImageView>>& uploadPics() const { return uploadPics_; }
    long picNum() const { return picNum_; }
    bool isPicMode() const { return isPicMode_; }
    bool isAnimating() const { return isAnimating_; }
    const std::string& placeHolderText() const { return placeHolderText_; }
    qvs::Rect originalRect() const { return originalRect_; }
    double textHeightRow() const { return textHeight_row_; }
    bool observesKeyboard() const { return !keyboardTokens_.empty(); }
    bool waitsForCamera() const;

    std::string didSendSelector;

    // ---- Delegates ----
    bool textViewShouldBeginEditing(qvs::TextView& view) override;
    void textViewDidBeginEditing(qvs::TextView& view) override;
    bool textViewShouldChangeTextInRange(qvs::TextView& view, qvs::TextRange range,
                                         std::string_view replacement) override;
    void textViewDidChange(qvs::TextView& view) override;
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    void finishSelectedImages(const QVSPickerImages& images) override;

private:
    QVSInputView(qvs::ViewController& host, long type);
    void build();
    bool hasPhotoButton() const { return inputType_ == 2 || inputType_ == 3; }
    bool restsBelow() const { return inputType_ == 0 || inputType_ == 2; }
    double restingY(double containerHeight) const;
    bool timeIsLongEnough();
    void addMaskView();
    void removeMaskView();
    void observeKeyboard();
    void stopObservingKeyboard();
    void keyboardWillChangeFrame(double duration, long curve, const qvs::Rect& end);
    void placeTrayAndTip();
    void removeTip();
    void inputViewButtonChangeFrame(bool centred);
    void maskViewOnTap(qvs::GestureRecognizer& recognizer);
    void closeLikeMaskTap();
    void sendButtonOnClick();
    void resetWidgetsFrame();
    void clearPhotos();
    void textChanged();
    void picButtonOnClick();
    void addPicButtonOnClick();
    void openAlbum();
    void openCamera();
    void deletePicButtonOnClick(long index);
    void reloadPicScrollView();
    std::shared_ptr<qvs::ImageView> thumbnailView(const qvs::ImagePtr& thumbnail) const;
    std::weak_ptr<QVSInputView> weakSelf() { return sharedAs<QVSInputView>(); }

    long inputType_;
    qvs::ViewController* superController_;
    qvs::View* inputSuperView_;
    std::shared_ptr<qvs::TextView> textView_;
    std::shared_ptr<qvs::Button> sendButton_;
    std::shared_ptr<qvs::Button> picButton_;
    std::shared_ptr<qvs::Label> picNumLabel_;
    std::string placeHolderText_;
    std::shared_ptr<qvs::ScrollView> picScrollView_;
    std::shared_ptr<qvs::Button> addPicButton_;
    std::shared_ptr<qvs::Label> tipLabel_;
    long picNum_ = 0;
    QVSPickerImages picBeans_;
    std::vector<std::shared_ptr<qvs::ImageView>> uploadPics_;
    std::vector<qvs::ImagePtr> bigPics_;
    std::shared_ptr<qvs::View> maskView_;
    std::shared_ptr<qvs::TapGestureRecognizer> tapGesture_;
    std::shared_ptr<qvs::PanGestureRecognizer> panGesture_;
    bool isAnimating_ = false;
    bool isPicMode_ = false;
    bool isAdd_ = false;
    std::optional<double> touchDate_;
    qvs::Rect originalRect_;
    qvs::Rect textViewOriginalRect_;
    double selfHeight_ = 0;
    double textHeight_row_ = 0;
    // Measured heights of one to four lines in the box's font.
    double lineHeights_[4] = {};
    double currentTextHeight_ = 0;
    std::vector<qvs::NotificationCenter::Token> keyboardTokens_;
    std::shared_ptr<QVSImagePickerObserver> cameraObserver_;
    std::shared_ptr<qvs::ActionSheet> sheet_;
};
