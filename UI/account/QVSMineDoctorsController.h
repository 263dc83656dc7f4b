#pragma once
// "入驻医生": the doctors of the signed-in hospital's profile record, one row each, as the record
// delivered them; nothing is asked of the server and the list is not refreshed while shown. An
// item link opens the diaries of that item; tapping a row offers the doctor's personal page.

#include <functional>
#include <memory>
#include <vector>

#include "UI/account/QVSMineDoctorsCellDelegete.h"
#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "platform/ui/panels/ActionSheet.h"

namespace qvs {
class View;
class ViewController;
}  // namespace qvs

class QVSDoctorBean;

class QVSMineDoctorsController : public QVSAutoFitTableViewController,
                                 public QVSMineDoctorsCellDelegete,
                                 public qvs::ActionSheetDelegate {
public:
    static constexpr char kTitle[] = "入驻医生";
    static constexpr char kCellId[] = "CELL_ID";
    static constexpr char kCalcCellId[] = "calc";
    static constexpr char kCancelText[] = "取消";
    static constexpr char kVisitText[] = "访问个人主页";
    static constexpr double kSectionHeight = 10;
    // The diary list of one operation item.
    static constexpr long kItemDiariesType = 3;

    using Doctors = std::vector<std::shared_ptr<QVSDoctorBean>>;
    // Makes the personal page of a doctor; set by the personal page's own code. Without one,
    // "访问个人主页" closes the sheet and opens nothing.
    using PersonPageOpener = std::function<std::shared_ptr<qvs::ViewController>(const std::shared_ptr<QVSDoctorBean>&)>;
    static void setPersonPageOpener(PersonPageOpener opener);

    QVSMineDoctorsController();
    ~QVSMineDoctorsController() override;

    // Set before the view loads.
    void setDoctors(Doctors doctors) { doctors_ = std::move(doctors); }
    const Doctors& doctors() const { return doctors_; }

    void viewDidLoad() override;

    // ---- List hooks ----
    void initTableView() override;
    bool isNeedMore() override { return !doctors_.empty(); }
    bool isNeedRefresh() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::View> viewForHeaderInSection(qvs::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    void QVSMineDoctorsItemClick(long long itemId, const std::string& itemName) override;
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;

    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    // The sheet of the last tapped row, with the doctor it was opened for.
    const std::shared_ptr<qvs::ActionSheet>& rowSheet() const { return rowSheet_; }
    const std::shared_ptr<QVSDoctorBean>& sheetDoctor() const { return sheetDoctor_; }

private:
    void push(std::shared_ptr<qvs::ViewController> screen);

    Doctors doctors_;
    std::shared_ptr<qvs::View> sectionView_;
    std::shared_ptr<qvs::ActionSheet> rowSheet_;
    std::shared_ptr<QVSDoctorBean> sheetDoctor_;
};
