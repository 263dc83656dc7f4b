#pragma once
// The second level of the operation-item picker: the items of one category. A tap on an item
// opens the card of its sub-items (or, on a chosen item, clears its choice; on an item without
// sub-items, chooses or clears it); "完成" posts the chosen items with their chosen sub-items
// as new copies and closes the picker.

#include <memory>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSSelectItemSubViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"

namespace qvs {
class TableView;
}

class QVSProjectItemBean;
class QVSSelectItemBean;
class QVSSelectItemCell;

// Posted by "完成" on the default centre, with the picker its host opened (the first level,
// QVSSelectItemViewController::presentIn's) as the sender: a host observes its own picker only,
// so that a choice made on one screen never lands on another screen open beneath it. Its context
// holds a std::shared_ptr<QVSSelectItemResult>: new beans of the chosen items only, in list
// order, each with new beans of its chosen sub-items only (none for an item that has none).
inline constexpr char kQVSSelectItemTableViewControllerFinish[] = "kQVSSelectItemTableViewControllerFinish";
using QVSSelectItemResult = std::vector<std::shared_ptr<QVSSelectItemBean>>;

class QVSSelectItemTableViewController : public QVSBasicViewController,
                                         public qvs::TableViewDataSource,
                                         public qvs::TableViewDelegate,
                                         public QVSSelectItemSubViewControllerDelegate {
public:
    static constexpr double kCloseDelay = 0.3;

    QVSSelectItemTableViewController() = default;

    void viewDidLoad() override;
    void initTableView();
    void initDataSource();

    void finishSelect(bool selected) override;
    // "完成".
    void clickNext(qvs::View& sender);
    void delayDo();
    // The result of the choices as they stand.
    std::shared_ptr<QVSSelectItemResult> buildResult() const;

    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    // The category's item nodes; set before the view loads.
    std::vector<std::shared_ptr<QVSProjectItemBean>> items;
    std::shared_ptr<QVSSelectItemSubViewController> subViewController;
    long selectRow = 0;
    std::vector<std::shared_ptr<QVSSelectItemBean>> dataSource;
    std::shared_ptr<qvs::TableView> tableView;
    std::shared_ptr<QVSSelectItemCell> calHeightCell;

private:
    void reloadVisibleRows();
    // The sender of the finish: the first screen of the picker's container.
    const void* openedPicker() const;
};
