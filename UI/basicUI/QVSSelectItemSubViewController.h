#pragma once
// The card of the operation-item picker: the sub-items of one item over a dark backdrop, with
// "取消" and "确定". Ticks change the sub-item models themselves; "取消" undoes the ticks of this
// showing, "确定" tells the delegate whether anything was ticked. Either removes the card.

#include <memory>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"

namespace qvs {
class Button;
class TableView;
}  // namespace qvs

class QVSSelectSubItemBean;

class QVSSelectItemSubViewControllerDelegate {
public:
    virtual ~QVSSelectItemSubViewControllerDelegate() = default;
    // `selected`: at least one sub-item was ticked.
    virtual void finishSelect(bool selected) = 0;
};

class QVSSelectItemSubViewController : public QVSBasicViewController,
                                       public qvs::TableViewDataSource,
                                       public qvs::TableViewDelegate {
public:
    using SubItems = std::vector<std::shared_ptr<QVSSelectSubItemBean>>;

    static constexpr double kCardWidth = 290;
    static constexpr double kMaxListHeight = 373;
    static constexpr double kButtonsHeight = 81;

    QVSSelectItemSubViewController() = default;

    void viewDidLoad() override;
    void initTableView();
    // The sum of the row heights of `rows` sub-items, at most kMaxListHeight.
    static double listHeight(std::size_t rows);

    void cancelclick();
    void okclick();

    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    // The item's sub-item models (the same objects as in its row model).
    std::shared_ptr<SubItems> subitems;
    // Not retained.
    QVSSelectItemSubViewControllerDelegate* delegate = nullptr;
    SubItems selectArray;
    SubItems dataSource;
    std::shared_ptr<qvs::View> backgroundView;
    std::shared_ptr<qvs::View> contentView;
    std::shared_ptr<qvs::TableView> tableView;
    std::shared_ptr<qvs::Button> cancelbtn;
    std::shared_ptr<qvs::Button> okbtn;
};
