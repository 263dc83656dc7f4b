#pragma once
// The album picker's list of albums (root of its private container). It also remembers the
// caller's picks as they were when the picker opened, so that "取消" in any screen of the
// picker can put them back.

#include <memory>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"

namespace qvs {
class AssetsGroup;
class AssetsLibrary;
class TableView;
}  // namespace qvs

class QVSAssetsGroupViewController : public QVSBasicViewController,
                                     public qvs::TableViewDataSource,
                                     public qvs::TableViewDelegate {
public:
    static constexpr double kRowHeight = 83;
    static constexpr char kReuseIdentifier[] = "groupcell";

    QVSAssetsGroupViewController();
    ~QVSAssetsGroupViewController() override;

    QVSPickerImages selectedImages;
    QVSAssetsPickerDelegateRef delegate;
    long selectMax = 0;
    long type = 0;

    void viewDidLoad() override;
    void cancelClick();

    // Notes the caller's picks once per presentation; later calls do nothing.
    void rememberSelection();
    // Puts the picks noted by rememberSelection() back, numbers included.
    void restoreSelection();

    const std::vector<std::shared_ptr<qvs::AssetsGroup>>& groupData() const { return groupData_; }
    const std::shared_ptr<qvs::TableView>& groupTable() const { return groupTable_; }

    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    // The bar's "取消", shared by both screens of the picker.
    static std::shared_ptr<qvs::Button> makeCancelButton();
    // The multi-photo picker as a screen that takes photos opens it: the album list in a new
    // container with the grid pushed on it at once, both on the caller's own selection, presented
    // on `host`. Without `selectMax` the picker's own limit applies.
    static void presentPicker(qvs::ViewController& host, const QVSPickerImages& selection,
                              QVSAssetsPickerViewControllerDelegate* delegate, long selectMax = 0);

private:
    struct Noted {
        std::shared_ptr<QVSPickerImageBean> bean;
        long selectedIndex;
    };
    std::shared_ptr<qvs::TableView> groupTable_;
    std::vector<std::shared_ptr<qvs::AssetsGroup>> groupData_;
    std::unique_ptr<qvs::AssetsLibrary> library_;
    std::vector<Noted> noted_;
    bool remembered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
