#pragma once
// The home tab (tab 0): the feed of posts, diary records, web links and diary series chosen by the
// server, page by page, the first card carrying two advertisement pictures under it. At load the
// copies of the last first page and banner are shown; the tab container's refresh then asks the
// server for page 1 and the banner. Cards open their post, record, link or series; the author bar
// opens the author's page; hearts go into this screen's like batch.
//
// Every refresh starts a new generation: a page or banner that arrives for an older one is
// dropped (its request only closes the header or the load-more state), so an old reply never
// lands in the newer list.

#include <functional>
#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "UI/community/QVSMainPageCell.h"

namespace qvs {
class ImageView;
}

class QVSHomePageBiz;
class QVSMainPageBean;
class QVSNodataView;

class QVSMainPageViewController : public QVSAutoFitTableViewController, public QVSMainPageCellDelegate {
public:
    static constexpr char kFirstCellId[] = "firstcell";
    static constexpr char kOtherCellId[] = "othercell";
    static constexpr char kLogoPicture[] = "0logo.png";
    static constexpr double kHeaderGap = 10;
    static constexpr double kTabBarInset = 49;
    // A card's usual height (a poster, a title line and the author's bar): a reload measures only
    // the cards near the screen, each of whose titles may be another user's costly text.
    static constexpr double kEstimatedCardHeight = 260;
    static constexpr std::size_t kShownAdverts = 2;

    // Makers of screens other parts of the app provide, set at start-up; while one is unset its
    // cards open nothing.
    struct Openers {
        // The post page opened by the post's id.
        std::function<std::shared_ptr<qvs::ViewController>(long aid)> postPage;
    };
    static Openers& openers();

    QVSMainPageViewController();
    ~QVSMainPageViewController() override;

    void viewDidLoad() override;
    // Counts every refresh asked of the list (the tab container's included), granted or not.
    void refreshTable(bool scrollToTop) override;
    long refreshRequests = 0;

    // ---- List hooks ----
    void initTableView() override;
    // No cards, no head; cards and no head yet: a clear 10-point gap above the first card.
    void initTableHeaderView();
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;

    // ---- Cards ----
    void QVSMainPageCellUserHeaderClick(QVSMainPageCell& cell) override;
    void QVSMainPageCellPosterClick(QVSMainPageCell& cell) override;
    void QVSMainPageCellLike(QVSMainPageCell& cell, long status) override;
    void QVSMainPageCellAdvClick(QVSMainPageCell& cell, long index) override;
    // Opens a card's or an advertisement's target by its own kind; nothing for other kinds.
    void openCard(const QVSMainPageBean& card);

    // For tests, the tour and the benchmark.
    long rowCount() const { return static_cast<long>(_dataSource.size()); }
    std::shared_ptr<QVSMainPageBean> cardAt(long row) const;
    bool morePages() const { return hasNext; }
    long page() const { return currentPage; }
    qvs::TableView& table() const { return *_tableView; }
    const std::shared_ptr<QVSNodataView>& nodataView() const { return nodataView_; }
    const std::shared_ptr<qvs::ImageView>& logoView() const { return logoView_; }
    // Shows cards as a first page from the server would, without asking (benchmark).
    void showCards(const std::vector<std::shared_ptr<QVSMainPageBean>>& cards, bool more);

protected:
    void accountDidChange() override;

private:
    using Cards = std::vector<std::shared_ptr<QVSMainPageBean>>;
    void readCache();
    void requestAdverts(long generation);
    void placeAdverts(const Cards& adverts);
    void showNodataIfEmpty();
    long rowOf(QVSMainPageCell& cell) const;

    std::shared_ptr<QVSMainPageCell> firstCell_;
    std::shared_ptr<QVSMainPageCell> otherCell_;
    QVSHomePageBiz* biz_ = nullptr;
    std::shared_ptr<QVSNodataView> nodataView_;
    std::shared_ptr<qvs::ImageView> logoView_;
    long generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
