#pragma once
// "医生加入": a doctor applies to join with her name, hospital, position, mobile number and
// e-mail address, sent as one application. Each text row opens the one-field editor, the
// position row the title sheet. "提交" waits for the server: the form says whether the
// application went through and closes only when it did.

#include <memory>
#include <string>

#include "UI/account/QVSHospitalInputViewController.h"
#include "UI/basicUI/QVSAutoFitTableViewController.h"

class QVSAddDoctorCell;
class QVSDoctorBean;
class QVSTitlePickerSheet;
class QVSUserBiz;

class QVSAddDoctorViewControlelr : public QVSAutoFitTableViewController, public QVSHospitalInputViewControllerDelegate {
public:
    enum Row : long { NameRow = 0, HospitalRow = 1, PositionRow = 2, PhoneRow = 3, EmailRow = 4, kRowCount = 5 };
    static constexpr char kTitle[] = "医生加入";
    static constexpr char kSubmitText[] = "提交";
    static constexpr char kSentText[] = "申请已提交";
    static constexpr char kReuseIdentifier[] = "CELL_ID";
    static constexpr double kSectionHeight = 10;

    QVSAddDoctorViewControlelr();
    ~QVSAddDoctorViewControlelr() override;

    void viewDidLoad() override;
    void initTableView() override;
    bool isNeedMore() override { return false; }
    bool isNeedRefresh() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::View> viewForHeaderInSection(qvs::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    void QVSHospitalInputViewDidSave(const std::string& text, long type) override;
    // Sends the answers; a second tap while one is on its way does nothing.
    void submit();
    void cancel();

    // ---- State, for the tests and the tour ----
    // The answer of a row; empty while unanswered.
    std::string content(long row) const;
    long selectRow() const { return selectRow_; }
    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    bool isSubmitting() const { return submitting_; }
    const std::shared_ptr<QVSTitlePickerSheet>& titleSheet() const { return titleSheet_; }
    const std::shared_ptr<qvs::Button>& submitButton() const { return submitButton_; }

private:
    void setContent(long row, const std::string& text);

    std::shared_ptr<QVSDoctorBean> doctorbean_;
    QVSUserBiz* userBiz_ = nullptr;
    long selectRow_ = 0;
    bool submitting_ = false;
    std::shared_ptr<QVSTitlePickerSheet> titleSheet_;
    std::shared_ptr<qvs::View> dimming_;
    std::shared_ptr<qvs::Button> submitButton_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
