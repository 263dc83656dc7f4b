#pragma once
// "发记录": a second way to the diary actions, kept complete though no screen opens it. Its head
// (QVSiveSendEnterHeader) starts a new diary without a login test; under it the signed-in user's
// diaries follow page by page as entry cards, whose buttons do nothing here.

#include <memory>

#include "UI/diary/QVSDiaryPagedListController.h"
#include "UI/diary/QVSLiveSendEnterCell.h"

class QVSiveSendEnterHeader;
class QVSUserBiz;

class QVSLiveSendEnterController : public QVSDiaryPagedListController, public QVSLiveSendEnterCellDelegate {
public:
    static constexpr char kTitle[] = "发记录";
    static constexpr char kCellId[] = "cell";
    static constexpr char kSizingCellId[] = "cell_calc";
    // A diary card's usual height here: a reload measures only the cards near the screen.
    static constexpr double kEstimatedCardHeight = 165;

    QVSLiveSendEnterController();
    ~QVSLiveSendEnterController() override;

    void viewDidLoad() override;

    // ---- List hooks ----
    void initTableView() override;
    bool isNeedMore() override { return hasNext; }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;

    // ---- Entry cards: nothing to do here ----
    void QVSLiveSendEnterCellLeftButtonOnClick(QVSLiveSendEnterCell&) override {}
    void QVSLiveSendEnterCellRightButtonOnClick(QVSLiveSendEnterCell&) override {}

    // The head's big button: the composer's first step.
    void sendButtonOnClick();

    const std::shared_ptr<QVSiveSendEnterHeader>& header() const { return header_; }

protected:
    void firstPageShown() override;

private:
    ListCall userDiaries() const;
    nlohmann::json userParams() const;
    void putHead();

    QVSUserBiz* userBiz = nullptr;
    std::shared_ptr<QVSiveSendEnterHeader> header_;
};
