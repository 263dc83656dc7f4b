#pragma once
// "我的资料": the signed-in account's profile as a grouped list of four sections, with rows by
// account kind (1 ordinary user, 2 hospital, 3 doctor). The profile is asked for once, when the
// view loads. A confirmed change of a field is written into the record and the whole record is
// sent to the kind's update path; a refused change goes back to the old value with a message,
// and the stored signed-in user is rebuilt from the newest change the server accepted.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/account/QVSHospitalInputViewController.h"
#include "UI/account/QVSMineSelectItemViewController.h"
#include "UI/account/QVSMyProfileTableViewCell.h"
#include "UI/account/QVSProfileUpdateQueue.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "business/reference/QVSItemBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/panels/ActionSheet.h"

class QVSAvatarSource;
class QVSBirthDateSheet;
class QVSFoundingDateSheet;
class QVSPersonInfoBean;
class QVSPhotoBiz;
class QVSPlacePickerSheet;
class QVSProfilePickerSheet;
class QVSSpanPickerSheet;
class QVSTitlePickerSheet;
class QVSUserBiz;
namespace qvs {
class TableView;
}

class QVSMyProfileViewController : public QVSBasicViewController,
                                   public qvs::TableViewDataSource,
                                   public qvs::TableViewDelegate,
                                   public QVSMyProfileTableViewCellDelegate,
                                   public QVSHospitalInputViewControllerDelegate,
                                   public QVSOperationInfoSelectViewControllerDelegate,
                                   public QVSMineSelectItemViewControllerDelegate,
                                   public qvs::ActionSheetDelegate {
public:
    enum Kind : long { User = 1, Hospital = 2, Doctor = 3 };
    static constexpr char kTitle[] = "我的资料";
    static constexpr char kSaveFailedText[] = "修改失败，请稍后再试";
    static constexpr double kSectionHeight = 10;
    static constexpr double kBottomInset = 20;
    static constexpr int kSections = 4;

    QVSMyProfileViewController();
    ~QVSMyProfileViewController() override;

    // The account kind whose rows are shown; set before the view loads.
    void setType(long type) { type_ = type; }
    long type() const { return type_; }

    void viewDidLoad() override;

    // ---- Table ----
    std::optional<long> numberOfSectionsInTableView(qvs::TableView& tableView) override;
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::View> viewForHeaderInSection(qvs::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    void QVSMyProfileTableViewCellExpandBtnClick(bool isExpand) override;
    void QVSHospitalInputViewDidSave(const std::string& text, long type) override;
    void QVSOperationInfoSelectViewControllerSelectFinish(long type, const std::string& data) override;
    void QVSMineSelectItemViewControllerSelectFinish() override;
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    static constexpr long kAvatarSheetTag = 111;
    static constexpr char kUserSexTitle[] = "我们暂时不对男性用户开放";
    static constexpr char kDoctorSexTitle[] = "请选择性别";

    // ---- Editing ----
    // Writes a change of the field shown in row `key` into the record and sends the record;
    // when the server refuses, `revert` puts the old value back unless a later change of
    // the same row came since, and the failure is told.
    void commitChange(const std::string& key, const std::function<void(QVSPersonInfoBean&)>& apply,
                      const std::function<void(QVSPersonInfoBean&)>& revert, bool userInfoPath = false);
    // "name:id" as the chooser reports it: split at the last colon; no colon, no id.
    static std::pair<std::string, std::optional<long>> splitNameAndId(const std::string& value);
    const std::shared_ptr<qvs::ActionSheet>& sexSheet() const { return sheet_; }

    // ---- Avatar ----
    // Uploads the cropped avatar; once the host answers, the row shows the picture at the
    // returned address and the record is sent with it.
    void uploadAvatar(const qvs::ImagePtr& image);
    const std::shared_ptr<QVSAvatarSource>& avatarSource() const { return avatarSource_; }

    // ---- Picker sheets; null for a kind that has none (the birth date until the profile came) ----
    const std::shared_ptr<QVSBirthDateSheet>& birthDateSheet() const { return birthDateSheet_; }
    const std::shared_ptr<QVSSpanPickerSheet>& spanSheet() const { return spanSheet_; }
    const std::shared_ptr<QVSFoundingDateSheet>& foundingSheet() const { return foundingSheet_; }
    const std::shared_ptr<QVSPlacePickerSheet>& placeSheet() const { return placeSheet_; }
    const std::shared_ptr<QVSTitlePickerSheet>& titleSheet() const { return titleSheet_; }
    const std::shared_ptr<qvs::View>& pickerBackgroudView() const { return pickerBackgroudView_; }
    // The year the year wheels end with; the calendar's current year unless set before loading.
    void setCurrentYear(int year) { currentYear_ = year; }

    // ---- State, for the tests and the tour ----
    const std::vector<nlohmann::json>& dataSource(long section) const;
    // The row with this label, or null.
    const nlohmann::json* rowForKey(const std::string& key) const;
    const std::shared_ptr<QVSPersonInfoBean>& personBean() const { return personBean_; }
    const std::shared_ptr<qvs::TableView>& profileTableView() const { return profileTableView_; }
    const std::shared_ptr<QVSMyProfileTableViewCell>& calculateExpandCell() const { return calculateExpandCell_; }
    // Whether a sent change still waits for its answer.
    bool isSaving() const { return updates_ && updates_->isSaving(); }
    // Rebuilds the rows from the record and reloads the list.
    void refreshRows();

    // The value shown for a registration time; empty without one.
    static std::string registrationText(const std::optional<long>& regTime);

private:
    void requestUserInfo();
    const std::shared_ptr<QVSProfileUpdateQueue>& updates();
    void buildSheets();
    void buildBirthDateSheet();
    void addSheet(const std::shared_ptr<QVSProfilePickerSheet>& sheet);
    using TextField = std::optional<std::string> QVSPersonInfoBean::*;
    // commitChange() of one text field of the record.
    void commitText(const std::string& key, TextField field, const std::string& value);
    void pickPlace(const std::string& province, const std::string& city);
    void pickTitle(const std::string& title);
    void pickSpan(const std::string& text);
    void fillRows();
    // The reuse identifier and cell kind of a row.
    std::pair<std::string, long> cellStyle(const qvs::IndexPath& indexPath) const;
    bool isLastRow(const qvs::IndexPath& indexPath) const;
    const nlohmann::json* rowAt(const qvs::IndexPath& indexPath) const;

    long type_ = 0;
    std::shared_ptr<qvs::TableView> profileTableView_;
    std::vector<nlohmann::json> dataSource_[kSections];
    std::shared_ptr<QVSPersonInfoBean> personBean_;
    QVSUserBiz* userBiz_ = nullptr;
    std::shared_ptr<QVSMyProfileTableViewCell> calculateNormalCell_;
    std::shared_ptr<QVSMyProfileTableViewCell> calculateItemCell1_;
    std::shared_ptr<QVSMyProfileTableViewCell> calculateItemCell2_;
    std::shared_ptr<QVSMyProfileTableViewCell> calculateExpandCell_;
    std::shared_ptr<qvs::View> pickerBackgroudView_;
    // Confirmed changes on their way; outlives the screen until each is answered.
    std::shared_ptr<QVSProfileUpdateQueue> updates_;
    // The list the item grid edits in place, as it was when the grid opened.
    QVSItemList editedItems_;
    std::vector<std::shared_ptr<QVSItemBean>> itemsBefore_;
    std::string editedItemsKey_;
    std::shared_ptr<qvs::ActionSheet> sheet_;
    std::shared_ptr<QVSBirthDateSheet> birthDateSheet_;
    std::shared_ptr<QVSSpanPickerSheet> spanSheet_;
    std::shared_ptr<QVSFoundingDateSheet> foundingSheet_;
    std::shared_ptr<QVSPlacePickerSheet> placeSheet_;
    std::shared_ptr<QVSTitlePickerSheet> titleSheet_;
    std::shared_ptr<QVSAvatarSource> avatarSource_;
    QVSPhotoBiz* photoBiz_ = nullptr;
    int currentYear_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
