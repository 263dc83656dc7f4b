#pragma once
// "发帖": the form on which a signed-in user writes a community post: up to nine photos from the
// camera or the albums, a title of at most 18 units and a body. It sends nothing itself:
// "发布" checks the form and hands the post and its upload pictures to a new post page, which
// publishes it. After that the form stays beneath the page and takes no more touches.
//
// Neither field takes a typed line break: the return key ends editing. While a field is edited
// the page scrolls it up above the keyboard where the keyboard would cover it (a screen that
// shows the field above the keyboard keeps it in place), and a long body keeps its place while
// typing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/composer/ComposerPhotoStrip.h"
#include "UI/composer/ComposerTextPin.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/panels/ActionSheet.h"

namespace qvs {
class Button;
class ImageView;
class ScrollView;
class View;
}  // namespace qvs

struct QVSImagePickerInfo;

class QVSDiscussSendPostViewController : public QVSBasicViewController,
                                         public qvs::TextFieldDelegate,
                                         public qvs::TextViewDelegate,
                                         public qvs::ActionSheetDelegate,
                                         public QVSAssetsPickerViewControllerDelegate {
public:
    static constexpr long kMaxTitleLength = 18;
    static constexpr double kTileLeft = 19.5;
    static constexpr double kEmptiedAddTop = 25.5;
    static constexpr double kTitleBoxHeight = 43.5;
    static constexpr double kContentBoxGap = 10;
    static constexpr double kContentBoxHeight = 111.5;
    static constexpr double kPinThreshold = 92.45;
    static constexpr char kTitlePlaceholder[] = "标题(18字以内)";
    static constexpr char kContentPlaceholder[] = "正文";
    static constexpr char kNoTitle[] = "请填写标题";
    static constexpr char kNoContent[] = "请填写正文";
    static constexpr char kTitleTooLong[] = "标题不能大于18个字";

    QVSDiscussSendPostViewController();
    ~QVSDiscussSendPostViewController() override;

    void viewDidLoad() override;

    // ---- Actions ----
    void addPicButtonOnClick();
    void sendButtonOnClick();
    void backAction();
    void imgViewDeleteButtonOnClick(long index);
    void showImgPicker();
    void imageDidFinishEditCallBack(const QVSImagePickerInfo& info);
    void showPhotoLibary();
    void finishSelectedImages(const QVSPickerImages& images) override;

    // ---- Delegates ----
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    bool textFieldShouldBeginEditing(qvs::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange range,
                                                std::string_view replacement) override;
    bool textFieldShouldReturn(qvs::TextField& field) override;
    bool textViewShouldBeginEditing(qvs::TextView& view) override;
    bool textViewShouldChangeTextInRange(qvs::TextView& view, qvs::TextRange range,
                                         std::string_view replacement) override;
    void textViewDidChange(qvs::TextView& view) override;
    void textViewDidEndEditing(qvs::TextView& view) override;

    // ---- What tests and the tour read ----
    const QVSPickerImages& picBeans() const { return strip_->picBeans(); }
    const std::vector<std::shared_ptr<qvs::ImageView>>& uploadPics() const { return strip_->uploadPics(); }
    const std::vector<qvs::ImagePtr>& bigPics() const { return strip_->bigPics(); }
    const std::shared_ptr<qvs::ScrollView>& bgSrollView() const { return bgSrollView_; }
    const std::shared_ptr<qvs::ScrollView>& picScrollView() const { return strip_->view(); }
    const std::shared_ptr<qvs::Button>& addPicButton() const { return strip_->addButton(); }
    const std::vector<std::shared_ptr<qvs::Button>>& deleteButtons() const { return strip_->deleteButtons(); }
    const std::shared_ptr<qvs::View>& titleLayer() const { return titleLayer_; }
    const std::shared_ptr<qvs::TextField>& titleTextField() const { return titleTextField_; }
    const std::shared_ptr<qvs::View>& contentLayer() const { return contentLayer_; }
    const std::shared_ptr<qvs::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<qvs::Button>& sendButton() const { return sendButton_; }
    bool waitsForCamera() const { return strip_ && strip_->waitsForCamera(); }
    const ComposerTextPin& textPin() const { return textPin_; }

private:
    void buildForm();
    std::shared_ptr<qvs::View> makeBox(double top, double height);
    // Typing a line break: the page goes back under the bar and the field stops editing.
    void refuseLineBreak(qvs::View& field);
    // The page under the bar again, not scrolling, and the keyboard gone.
    void endEditing();
    // Scrolls the page so that `top` sits under the bar, when the keyboard would cover `field`.
    void liftTo(double top, const qvs::View& field);
    bool keyboardWouldCover(const qvs::View& field);
    void toast(const std::string& text);

    std::unique_ptr<ComposerPhotoStrip> strip_;
    std::shared_ptr<qvs::ScrollView> bgSrollView_;
    std::shared_ptr<qvs::View> titleLayer_;
    std::shared_ptr<qvs::TextField> titleTextField_;
    std::shared_ptr<qvs::View> contentLayer_;
    std::shared_ptr<qvs::TextView> contentTextView_;
    std::shared_ptr<qvs::Button> sendButton_;
    std::shared_ptr<qvs::ActionSheet> sheet_;
    ComposerTextPin textPin_;
};
