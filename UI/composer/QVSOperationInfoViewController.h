#pragma once
// Step 1 of 2 of a diary's operation information: hospital, doctor and price, each filled
// through the one-field chooser sliding up over the form. "下一步" leads to the photos before
// the operation; "跳过此步" hands the composed record to the record page without them. The
// chooser writes into the diary being composed; the form only shows what was saved.

#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"

namespace qvs {
class AlertView;
class Button;
class TableView;
struct Notification;
}  // namespace qvs

class QVSHospitalBean;
class QVSLivePostBean;
class QVSOperationInfoCell;
class QVSOperationInfoSelectViewController;

class QVSOperationInfoViewController : public QVSBasicViewController,
                                       public qvs::TableViewDataSource,
                                       public qvs::TableViewDelegate {
public:
    static constexpr char kRefuseDoctorMessage[] = "请先选择医院";
    static constexpr double kSlideSeconds = 0.3;

    QVSOperationInfoViewController();
    ~QVSOperationInfoViewController() override;

    std::shared_ptr<QVSLivePostBean> postBean;
    bool isNewRecord = false;
    bool isUpdateInfo = false;

    // The own-diary list opens this form to change a diary's operation information.
    static void installOpeners();

    void viewDidLoad() override;

    void nextBtnClick();
    void skipClick();
    void selectFinish(const qvs::Notification& notification);

    // ---- Parts, for the drivers ----
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::shared_ptr<QVSHospitalBean>& hospitalBean() const { return hospitalBean_; }
    const std::shared_ptr<qvs::TableView>& selectTable() const { return selectTable_; }
    const std::shared_ptr<qvs::Button>& skipButton() const { return skipButton_; }
    const std::shared_ptr<qvs::Button>& nextButton() const { return nextButton_; }

    // ---- Table ----
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

private:
    void fillDataSource();
    void buildHead();
    void openChooser(long type);
    void pushRecordPage(int sendType);

    std::vector<std::string> dataSource_;
    std::shared_ptr<QVSHospitalBean> hospitalBean_;
    std::shared_ptr<QVSOperationInfoCell> calCell_;
    std::shared_ptr<qvs::TableView> selectTable_;
    std::shared_ptr<qvs::Button> skipButton_;
    std::shared_ptr<qvs::Button> nextButton_;
    std::shared_ptr<qvs::AlertView> alert_;
};
