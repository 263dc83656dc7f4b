#pragma once
// Step 1 of opening a diary: the operation day and the operation items. "下一步" creates the
// diary on the server and pushes the record composer with the diary's record bean; the screen
// stays beneath it. A line under the rows leads to the user's own diaries instead.
//
// While the create request is out, "下一步" does nothing, so one diary is made per success;
// a failed create is told to the user and the screen stays as it was.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/panels/AlertView.h"

namespace qvs {
class Button;
class Label;
struct Notification;
}  // namespace qvs

class QVSDayPickerSheet;
class QVSLivePostBean;
class QVSPostSelectOneCell;
class QVSSelectSubItemBean;

class QVSPostSelectOneViewController : public QVSTableViewController, public qvs::AlertViewDelegate {
public:
    using SubItems = std::shared_ptr<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>;
    static constexpr char kBarTitle[] = "记录新手术(1/2)";
    static constexpr char kNextTitle[] = "下一步";
    static constexpr double kNextWidth = 49;
    static constexpr double kBarButtonRight = 9;
    static constexpr double kTableTop7 = 86;
    static constexpr double kTableTopBefore7 = 66;
    static constexpr double kTipLeft = 9;
    static constexpr double kTipTop = 107.5;
    static constexpr char kTipText[] = "想继续记录上次创建的手术？请点击";
    static constexpr char kTipLinkText[] = "我的变美记";
    static constexpr long kMissingTag = 1001;
    static constexpr char kNoDate[] = "请选择您的手术日期";
    static constexpr char kNoItems[] = "请选择您所做的项目";
    static constexpr char kCreateFailed[] = "请求失败咯";

    QVSPostSelectOneViewController();
    ~QVSPostSelectOneViewController() override;

    void viewDidLoad() override;

    void initTableView() override;
    bool isNeedRefresh() override { return false; }
    bool isNeedMore() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSTableViewHeightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;

    void selectFinish(const qvs::Notification& notification);
    void nextBtnClick();

    // ---- What tests and the tour read ----
    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    const std::string& operationDay() const;
    const SubItems& chosenItems() const;
    const std::vector<long>& itemIDs() const { return itemIDs_; }
    const std::vector<std::string>& itemNames() const { return itemNames_; }
    const std::shared_ptr<QVSLivePostBean>& postBean() const { return postBean_; }
    const std::shared_ptr<QVSDayPickerSheet>& dateSheet() const { return dateSheet_; }
    const std::shared_ptr<qvs::View>& dimmingView() const { return pickerBackgroudView_; }
    const std::shared_ptr<qvs::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<qvs::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<qvs::Button>& tipButton() const { return tipButton_; }
    bool isCreating() const { return creating_; }

private:
    void buildDatePanel();
    void addTipLine();
    void openItemPicker();
    void createSucceeded(const nlohmann::json* obj);

    std::vector<long> itemIDs_;
    std::vector<std::string> itemNames_;
    std::shared_ptr<QVSLivePostBean> postBean_;
    std::shared_ptr<QVSPostSelectOneCell> calCell_;
    std::shared_ptr<qvs::View> pickerBackgroudView_;
    std::shared_ptr<QVSDayPickerSheet> dateSheet_;
    std::shared_ptr<qvs::Button> nextButton_;
    std::shared_ptr<qvs::Label> tipLabel_;
    std::shared_ptr<qvs::Button> tipButton_;
    std::shared_ptr<qvs::AlertView> alert_;
    qvs::NotificationCenter::Token itemToken_ = 0;
    bool creating_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
