#pragma once
// Profile completion: an account counts as signed in only with an avatar, a nickname, an age, a
// province and a city. After a registration (no user record) or a login with an incomplete
// record, the user fills four rows (nickname, sex, age from a birth date, place) and picks an
// avatar; "完成" uploads a new avatar, sends the profile and, once the answer is stored as the
// signed-in user, pops the whole stack back to the tabs.
//
// The place sent is the one the user picked; a record's own place is sent only when nothing was
// picked. The city wheel starts with the cities of the province shown first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/account/QVSRegisterProfileHeaderView.h"
#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "platform/graphics/Image.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/composer/QVSPickerTopView.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/panels/ActionSheet.h"

namespace qvs {
class AlertView;
class DatePicker;
}
class QVSAvatarSource;
class QVSMyProfileTableViewCell;
class QVSNavigationController;
class QVSPhotoBiz;
class QVSUserBiz;
class QVSUserInfoBean;

class QVSRegisterProfileViewController : public QVSAutoFitTableViewController,
                                         public QVSRegisterProfileHeaderViewDelegate,
                                         public QVSOperationInfoSelectViewControllerDelegate,
                                         public QVSPickerTopViewDelegate,
                                         public qvs::PickerViewDataSource,
                                         public qvs::PickerViewDelegate,
                                         public qvs::ActionSheetDelegate {
public:
    static constexpr double kPickerHeight = 216;
    static constexpr double kPanelDuration = 0.3;
    static constexpr double kDimAlpha = 0.4;
    static constexpr long kAvatarSheetTag = 111;
    static constexpr long kSexSheetTag = 222;
    static constexpr char kBirthHint[] = "请选择出生日期，系统会自动换算出年龄";
    static constexpr char kReuseIdentifier[] = "QVSMyMessageCell";

    QVSRegisterProfileViewController();
    ~QVSRegisterProfileViewController() override;

    // The login's user record; nothing after a registration.
    std::shared_ptr<QVSUserInfoBean> userInfoBean;

    void viewDidLoad() override;
    void initTableView() override;
    bool isNeedMore() override { return false; }
    bool isNeedRefresh() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    void QVSRegisterProfileHeaderViewOKClick() override;
    void QVSRegisterProfileHeaderViewHeaderViewClick() override;
    void QVSOperationInfoSelectViewControllerSelectFinish(long type, const std::string& data) override;
    void QVSPickerTopViewCancel(QVSPickerTopView& bar) override;
    void QVSPickerTopViewOk(QVSPickerTopView& bar) override;

    long numberOfComponentsInPickerView(qvs::PickerView& picker) override;
    long pickerViewNumberOfRowsInComponent(qvs::PickerView& picker, long component) override;
    std::string pickerViewTitleForRow(qvs::PickerView& picker, long row, long component) override;
    void pickerViewDidSelectRow(qvs::PickerView& picker, long row, long component) override;

    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;

    void popUploadHeaderActionSheet();
    void showImgPicker();
    void showPhotoLibary();
    // The cropped avatar, shown at once and uploaded with "完成".
    void imageDidFinishEdit(const qvs::ImagePtr& image);
    void requestUpdateUserInfo(const nlohmann::json& params);
    void showWarningAlertView(const std::string& text);

    // ---- State, for the tests and the tour ----
    const nlohmann::json& row(long index) const;
    const std::optional<std::string>& imgURL() const { return imgURL_; }
    const qvs::ImagePtr& uploadImage() const { return uploadImage_; }
    const std::optional<std::int64_t>& selectAge() const { return selectAge_; }
    const std::vector<std::string>& selectTwoArray2() const { return selectTwoArray2_; }
    const std::shared_ptr<QVSRegisterProfileHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<qvs::DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<qvs::PickerView>& doublePicer2() const { return doublePicer2_; }
    const std::shared_ptr<QVSPickerTopView>& pickerTopView() const { return pickerTopView_; }
    const std::shared_ptr<QVSPickerTopView>& doublePickerTopView2() const { return doublePickerTopView2_; }
    const std::shared_ptr<qvs::View>& datePickerBackgroundVew() const { return datePickerBackgroundVew_; }
    const std::shared_ptr<qvs::View>& doubleDatePickerBackgroundView2() const { return doubleDatePickerBackgroundView2_; }
    const std::shared_ptr<qvs::View>& pickerBackgroudView() const { return pickerBackgroudView_; }
    const std::shared_ptr<qvs::ActionSheet>& actionSheet() const { return sheet_; }
    const std::shared_ptr<QVSNavigationController>& pickerNavi() const;
    bool isWaitingForImage() const;
    bool isRequesting() const { return isRequesting_; }

private:
    void buildDatePanel();
    void buildPlacePanel();
    std::shared_ptr<qvs::View> makePanel(const std::shared_ptr<qvs::View>& picker,
                                         const std::shared_ptr<QVSPickerTopView>& bar);
    void openPanel(qvs::View& panel);
    void closePanel(qvs::View& panel);
    void setRow(long index, const std::string& value);
    std::vector<std::string> provinces() const;
    void fillCities(long provinceRow);
    // The province and city to send; nothing when there is no complete place.
    std::optional<std::pair<std::string, std::string>> placeToSend() const;
    void uploadAndUpdate(const nlohmann::json& base);

    QVSUserBiz* userBiz_ = nullptr;
    QVSPhotoBiz* photoBiz_ = nullptr;
    std::optional<std::string> imgURL_;
    qvs::ImagePtr uploadImage_;
    std::optional<std::int64_t> selectAge_;
    nlohmann::json selectOneArray2_ = nlohmann::json::object();
    std::vector<std::string> selectTwoArray2_;
    // The place confirmed with "确定".
    std::optional<std::pair<std::string, std::string>> pickedPlace_;
    std::shared_ptr<qvs::View> datePickerBackgroundVew_;
    std::shared_ptr<qvs::DatePicker> datePicker_;
    std::shared_ptr<QVSPickerTopView> pickerTopView_;
    std::shared_ptr<qvs::View> doubleDatePickerBackgroundView2_;
    std::shared_ptr<qvs::PickerView> doublePicer2_;
    std::shared_ptr<QVSPickerTopView> doublePickerTopView2_;
    std::shared_ptr<qvs::View> pickerBackgroudView_;
    std::shared_ptr<QVSAvatarSource> avatarSource_;
    std::shared_ptr<QVSRegisterProfileHeaderView> headerView_;
    std::shared_ptr<QVSMyProfileTableViewCell> calHeightCell_;
    std::shared_ptr<qvs::ActionSheet> sheet_;
    std::shared_ptr<qvs::AlertView> alert_;
    bool isRequesting_ = false;
};
