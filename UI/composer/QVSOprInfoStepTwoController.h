#pragma once
// Step 2 of 2 of a diary's operation information: up to four photos from before the
// operation. On a new diary "完成" hands the record, the operation information and the photos
// to the record page, which sends them ("跳过此步" without the photos). On an existing diary
// (isUpdateInfo) the screen shows the diary's present photos, in the server's order, and sends
// the change itself: it uploads the photos, updates the diary and opens its series page.
//
// The strip is one list of photos: the present ones first, then the ones added here. A present
// photo that could not be downloaded stays in the strip and goes out by its known address, so
// an update never deletes it on the server.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/composer/ComposerPhotoStrip.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "basicframework/QVSContentLimits.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/AlertView.h"

namespace qvs {
class Button;
class Label;
class ScrollView;
}  // namespace qvs

class QVSLivePostBean;
struct QVSImagePickerInfo;

class QVSOprInfoStepTwoController : public QVSBasicViewController,
                                    public qvs::ActionSheetDelegate,
                                    public qvs::AlertViewDelegate,
                                    public QVSAssetsPickerViewControllerDelegate {
public:
    // The record page's send types.
    static constexpr int kSendRecordAndOperation = 0;
    static constexpr int kSendOperationOnly = 1;
    static constexpr int kSendRecordOnly = 2;

    static constexpr long kMaxPhotos = QVSContentLimits::kMaxBeforePhotos;
    static constexpr double kPhotoSize = ComposerPhotoStrip::kTile;
    static constexpr double kPhotoLeft = 19.5;
    static constexpr char kCountFormat[] = "(共可添加%d张)";
    static constexpr char kSendingMessage[] = "正在发送请求";
    static constexpr char kSendFailedMessage[] = "帖子发布失败，是否要重新发布?";
    static constexpr char kLeaveMessage[] = "帖子正在发布，离开该页面后，帖子可能会发布失败，真的要离开?";
    enum AlertTag : long { SendingAlert = 0, SendFailedAlert = 1, LeaveAlert = 2 };

    // One photo of the strip: a present one (its address, and its image once downloaded) or one
    // added here (its bean and the image to send).
    using StripPhoto = ComposerPhotoStrip::Photo;

    QVSOprInfoStepTwoController();
    ~QVSOprInfoStepTwoController() override;

    std::shared_ptr<QVSLivePostBean> postBean;
    bool isUpdateInfo = false;
    bool isNewRecord = false;

    // Pushes the record page that shows the composed record at once and sends it.
    static void pushSendingRecordPage(qvs::ViewController& from, const std::shared_ptr<QVSLivePostBean>& post,
                                      int sendType);

    void viewDidLoad() override;

    void sendClick();
    void skipButtonOnClick();
    void backAction();
    void addPicButtonOnClick();
    void deletePicButtonOnClick(long position);
    void finishSelectedImages(const QVSPickerImages& images) override;
    void imageDidFinishEditCallBack(const QVSImagePickerInfo& info);
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;

    // ---- Parts, for the drivers ----
    std::vector<StripPhoto> photos() const { return strip_->photos(); }
    long presentCount() const { return strip_->presentCount(); }
    const QVSPickerImages& picBeans() const { return strip_->picBeans(); }
    const std::shared_ptr<qvs::ScrollView>& strip() const { return strip_->view(); }
    const std::shared_ptr<qvs::Button>& addButton() const { return strip_->addButton(); }
    const std::vector<std::shared_ptr<qvs::Button>>& deleteButtons() const { return strip_->deleteButtons(); }
    const std::shared_ptr<qvs::Label>& countLabel() const { return countLabel_; }
    const std::shared_ptr<qvs::Button>& skipButton() const { return skipButton_; }
    const std::shared_ptr<qvs::Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<qvs::Button>& backButton() const { return backButton_; }
    bool isAlerting() const { return isAlerting_; }
    // The upload answers kept for the photos sent by the update (one slot per photo).
    const std::vector<std::optional<nlohmann::json>>& sentPhotos() const { return sentPhotos_; }

private:
    void buildHead();
    void buildStrip(double top);
    void showCount();
    void photosChanged();
    qvs::ViewController* presenter();
    void openCamera();

    void sendUpdate();
    void uploadRemaining();
    void sendOperationUpdate();
    void updateSucceeded(const nlohmann::json& obj);
    void showSendFailed();
    void leave();

    std::unique_ptr<ComposerPhotoStrip> strip_;
    std::vector<std::optional<nlohmann::json>> sentPhotos_;

    std::shared_ptr<qvs::Label> countLabel_;
    std::shared_ptr<qvs::Button> skipButton_;
    std::shared_ptr<qvs::Button> doneButton_;
    std::shared_ptr<qvs::Button> backButton_;
    std::shared_ptr<qvs::ActionSheet> sheet_;
    std::shared_ptr<qvs::AlertView> sendingALertView_;
    std::shared_ptr<qvs::AlertView> question_;
    bool isAlerting_ = false;
    // The update she sent, under way from the tap until its last answer or a failure, and at
    // most as long as the screen.
    qvs::BackgroundTask sending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
