#pragma once
// The pain chooser: five fixed levels, from "基本不疼" to "真的好疼". The screen that pushes it
// names a receiver and the selector it answers; a chosen row is handed to the receiver (when
// it answers that selector) as the row's dictionary, and the chooser pops itself either way.
// It keeps no choice of its own.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSAutoFitTableViewController.h"

// What answers the chooser: the selectors it offers by name.
class QVSPainSelectReceiver {
public:
    virtual ~QVSPainSelectReceiver() = default;
    virtual bool respondsToPainSelector(std::string_view selector) const = 0;
    virtual void performPainSelector(std::string_view selector, const nlohmann::json& row) = 0;
};

class QVSPainSelectViewController : public QVSAutoFitTableViewController {
public:
    static constexpr char kLevelKey[] = "_kQVSPianSelectCellLevelNum_";
    static constexpr char kTitleKey[] = "_kQVSPainSelectCellTitle_";
    static constexpr int kLevelCount = 5;
    static constexpr const char* kTitles[kLevelCount] = {"基本不疼", "有一点疼", "感到疼痛", "明显疼痛", "真的好疼"};
    static constexpr double kListGap = 11;
    static constexpr char kBarTitle[] = "疼痛感";

    QVSPainSelectViewController();
    ~QVSPainSelectViewController() override;

    // Not retained.
    std::weak_ptr<QVSPainSelectReceiver> recevier;
    std::string didSelectPain;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initTableView() override;
    bool isNeedMore() override { return false; }
    bool fetchNewData() override { return false; }
    bool fetchMoreData() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    // Closes the pull header at once: this list never refreshes.
    void resumeHeader() override;

    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    // The row's dictionary.
    const nlohmann::json& rowAt(long row) const;
};
