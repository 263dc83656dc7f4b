#pragma once
// The record composer: up to nine photos (camera or album), the day they show, a pain level and
// a text. It sends nothing: "发布" fills the diary's record bean and pushes the next screen, the
// operation-information form for a new diary, or the record page (which sends) for a record
// added to an existing diary. It stays beneath what it pushed.
//
// The photos' beans, thumbnails and upload pictures are the shared photo strip's one list; each
// photo's day is kept beside it at the same position.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/composer/ComposerPhotoStrip.h"
#include "UI/composer/ComposerTextPin.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/composer/QVSPainSelectViewController.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/panels/ActionSheet.h"

namespace qvs {
class AlertView;
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace qvs

class QVSDayPickerSheet;
class QVSLivePostBean;
struct QVSImagePickerInfo;

class QVSCreateSecStepController : public QVSBasicViewController,
                                   public qvs::TextViewDelegate,
                                   public qvs::ActionSheetDelegate,
                                   public QVSAssetsPickerViewControllerDelegate,
                                   public QVSPainSelectReceiver {
public:
    static constexpr long kMaxPhotos = ComposerPhotoStrip::kMaxPhotos;
    static constexpr double kTileLeft = 19;
    static constexpr double kChoiceGap = 19.5;
    static constexpr double kChoiceHeight = 95;
    static constexpr double kTextBoxGap = 11;
    static constexpr double kTextBoxHeight = 180;
    static constexpr double kDateValueLeft = 123;
    static constexpr double kDaysWidth = 72;
    static constexpr double kPinThreshold = 110.949;
    static constexpr char kPainSelector[] = "painDidSelectCallBack:";
    static constexpr char kPlaceholder[] = "说下这一天的术后恢复情况 ···";
    static constexpr char kTooEarly[] = "日期不能早于手术当天";
    static constexpr char kTooLate[] = "日期不能超过今天";
    static constexpr char kNoPhoto[] = "请添加照片";
    static constexpr char kNoDay[] = "请选择照片日期";
    static constexpr char kNoPain[] = "请选择疼痛感";
    static constexpr char kNoText[] = "请填写术后恢复情况";

    QVSCreateSecStepController();
    ~QVSCreateSecStepController() override;

    void setBean(std::shared_ptr<QVSLivePostBean> value) { bean = std::move(value); }
    void setIsToNewRecord(bool value) { isToNewRecord = value; }
    std::shared_ptr<QVSLivePostBean> bean;
    bool isToNewRecord = false;

    // The diary lists open a new diary's first step and this composer for a new record of a
    // diary through these makers.
    static void installOpeners();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // ---- Actions ----
    void sendClick();
    void addPicClick();
    void deletePic(long index);
    void openDatePanel();
    void openPainChooser();
    void finishSelectedImages(const QVSPickerImages& images) override;
    void imageDidFinishEditCallBack(const QVSImagePickerInfo& info);
    void painDidSelectCallBack(const nlohmann::json& row);

    // ---- Delegates ----
    bool respondsToPainSelector(std::string_view selector) const override { return selector == kPainSelector; }
    void performPainSelector(std::string_view selector, const nlohmann::json& row) override;
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    bool textViewShouldBeginEditing(qvs::TextView& view) override;
    void textViewDidChange(qvs::TextView& view) override;
    void textViewDidEndEditing(qvs::TextView& view) override;
    bool textViewShouldChangeTextInRange(qvs::TextView& view, qvs::TextRange range,
                                         std::string_view replacement) override;

    // ---- What tests and the tour read ----
    const QVSPickerImages& picBeans() const { return strip_->picBeans(); }
    const std::vector<std::shared_ptr<qvs::ImageView>>& uploadPics() const { return strip_->uploadPics(); }
    const std::vector<qvs::ImagePtr>& bigPics() const { return strip_->bigPics(); }
    const std::vector<qvs::Date>& markDates() const { return markDates_; }
    const std::vector<qvs::Date>& createDates() const { return createDates_; }
    const std::optional<qvs::Date>& selectDate() const { return selectDate_; }
    long afterOprDay() const { return afterOprDay_; }
    bool isToday() const { return isToday_; }
    const std::shared_ptr<qvs::ScrollView>& pageScrollView() const { return pageScroll_; }
    const std::shared_ptr<qvs::ScrollView>& photoStrip() const { return strip_->view(); }
    const std::shared_ptr<qvs::Button>& addButton() const { return strip_->addButton(); }
    const std::vector<std::shared_ptr<qvs::Button>>& deleteButtons() const { return strip_->deleteButtons(); }
    const std::shared_ptr<qvs::View>& choiceBox() const { return choiceBox_; }
    const std::shared_ptr<qvs::Label>& dateHint() const { return dateHint_; }
    const std::shared_ptr<qvs::Label>& dateValue() const { return dateValue_; }
    const std::shared_ptr<qvs::Label>& daysLabel() const { return daysLabel_; }
    const std::shared_ptr<qvs::Label>& painHint() const { return painHint_; }
    const std::shared_ptr<qvs::Label>& painTitle() const { return painTitle_; }
    const std::array<std::shared_ptr<qvs::ImageView>, 5>& painIcons() const { return painIcons_; }
    const std::shared_ptr<qvs::TextView>& textView() const { return textView_; }
    const std::shared_ptr<QVSDayPickerSheet>& dateSheet() const { return dateSheet_; }
    const std::shared_ptr<qvs::Button>& sendButton() const { return sendButton_; }
    bool waitsForCamera() const { return strip_ && strip_->waitsForCamera(); }

private:
    void buildPage();
    void buildChoiceBox(double top);
    void buildTextBox(double top);
    void choiceBoxTapped(double y);
    void openCamera();
    void addDay(qvs::Date day);
    void reloadStrip();
    // The most frequent photo day (the newest of equals), checked; the text to show.
    std::string photoDateRule();
    // Where a day stands against the operation day and today: 0 fine, else the refusal.
    const char* refusalFor(qvs::Date day);
    void updateDaysLabel();
    void setDateValueShown(bool shown);
    void toast(const std::string& text);

    std::unique_ptr<ComposerPhotoStrip> strip_;
    std::vector<qvs::Date> markDates_;
    std::vector<qvs::Date> createDates_;
    std::optional<qvs::Date> selectDate_;
    long afterOprDay_ = 0;
    bool isToday_ = false;
    ComposerTextPin textPin_;

    std::shared_ptr<qvs::ScrollView> pageScroll_;
    std::shared_ptr<qvs::View> choiceBox_;
    std::shared_ptr<qvs::Label> dateHint_;
    std::shared_ptr<qvs::Label> dateValue_;
    std::shared_ptr<qvs::Label> daysLabel_;
    std::shared_ptr<qvs::Label> painHint_;
    std::shared_ptr<qvs::Label> painTitle_;
    std::array<std::shared_ptr<qvs::ImageView>, 5> painIcons_;
    std::shared_ptr<qvs::View> textBox_;
    std::shared_ptr<qvs::TextView> textView_;
    std::shared_ptr<qvs::View> pickerBackgroudView_;
    std::shared_ptr<QVSDayPickerSheet> dateSheet_;
    std::shared_ptr<qvs::Button> sendButton_;
    std::shared_ptr<qvs::ActionSheet> sheet_;
    std::shared_ptr<qvs::AlertView> alert_;
};
