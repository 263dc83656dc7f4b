#pragma once
// The diary list: diaries as cards, page by page, in five modes chosen before the screen loads:
//   0 the diary tab: all diaries, optionally of one top-level item chosen in the drop-down item
//     filter ("选项目"); shows the cached first page at load and waits for the tab's refresh;
//   1 the diaries the user likes (a page of the favourites screen, without a bar);
//   2 one user's diaries (userid); 3 the diaries of one item (itemid); 4 the diaries of one
//     top-level item (itemid, titled by the opener).
// A card opens its diary's series page (the record page in mode 1), its author's page, links,
// photos and the list of its top-level item. Each request carries the filter it was made for:
// a reply for a filter no longer chosen is dropped and the list is asked again, so the title
// and the rows always agree.

#include <memory>
#include <optional>
#include <vector>

#include "UI/basicUI/QVSSelectItemView.h"
#include "UI/diary/QVSDiaryPagedListController.h"
#include "UI/diary/QVSLiveCell.h"

namespace qvs {
class Button;
}

class QVSLiveSerieBean;
class QVSLiveSerieHeadBean;
class QVSProjectItemBean;
class QVSShowPicAnimationHandler;

class QVSLiveViewController : public QVSDiaryPagedListController,
                              public QVSLiveCellDelegate,
                              public QVSSelectItemViewDelegate {
public:
    enum Mode { AllDiaries = 0, LikedDiaries = 1, UserDiaries = 2, ItemDiaries = 3, TopItemDiaries = 4 };
    static constexpr char kCellId[] = "livecell";
    // A diary card's usual height with its photos: a reload measures only the cards near the
    // screen, whose texts are other users' and may be costly to lay out.
    static constexpr double kEstimatedCardHeight = 400;
    static constexpr double kPanelDuration = 0.5;
    static constexpr double kDimmedAlpha = 0.4;
    static constexpr int kWantedRefreshTries = 20;

    QVSLiveViewController();
    ~QVSLiveViewController() override;

    // Set by the opener before the screen loads.
    long liveControllerType = AllDiaries;
    std::optional<long> userid;  // mode 2
    long itemid = 0;             // modes 3 and 4
    void setLiveControllerType(long type) { liveControllerType = type; }
    void setUserid(long id) { userid = id; }
    void setItemid(long id) { itemid = id; }
    void setNaviTitle(std::string title) { naviTitle = std::move(title); }

    void viewDidLoad() override;
    // A screen leaving the window (another tab, a page pushed over it) takes its filter panel
    // with it: left on the key window, the panel would cover whatever is shown next.
    void viewWillDisappear(bool animated) override;
    // Counts every refresh asked of the list (the tab container's included), granted or not.
    void refreshTable(bool scrollToTop) override;
    long refreshRequests = 0;

    // ---- List hooks ----
    void initTableView() override;
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void buttonClick(long index) override;
    // No rows, no head; rows and no head yet: a clear 10-point gap above the first card.
    void initTableHeaderView();

    // ---- Item filter and "记录新手术" (mode 0) ----
    void choiceClick();
    void sendClick();
    void selectFinish(QVSSelectItemView& view, long index) override;

    // ---- Cards ----
    void QVSLiveCellClick(QVSLiveCell& cell, long type, const std::optional<std::string>& link) override;
    void QVSLiveCellButtonOnClick(QVSLiveCell& cell, long button) override;
    void QVSLiveCellLike(QVSLiveCell& cell, bool status) override;
    void QVSLiveCellUserHeaderClick(QVSLiveCell& cell) override;
    // Without big addresses, empty ones as many as the small ones.
    void QVSLiveCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls, const QVSImageViews& imageViews,
                             int index) override;
    void QVSLiveCellTopItemClick(QVSLiveCell& cell) override;

    // A card as the series page's head and its one day record.
    static std::shared_ptr<QVSLiveSerieHeadBean> getSerieHeaderBean(const QVSLiveBean& live);
    static std::vector<std::shared_ptr<QVSLiveSerieBean>> getSerieBeans(const QVSLiveBean& live);

    // For tests and the tour.
    long liveItemId() const { return liveItemId_; }
    bool isShowSelect() const { return isShowSelect_; }
    const std::shared_ptr<QVSSelectItemView>& selectView() const { return selectView_; }
    const std::shared_ptr<qvs::View>& dimmingView() const { return selectBackgroundView_; }
    const std::shared_ptr<qvs::Button>& choiceButton() const { return choiceButton_; }
    const std::shared_ptr<qvs::Button>& sendButton() const { return sendButton_; }
    const std::vector<std::shared_ptr<QVSProjectItemBean>>& selectItems() const { return selectItems_; }

protected:
    void firstPageShown() override { initTableHeaderView(); }
    void accountDidChange() override;

private:
    ListCall listCall() const;
    // The kept first page of all diaries, when there is one and no item filter is chosen.
    void readCache();
    nlohmann::json listParams(bool firstPage);
    void openDiary(long row);
    long rowOf(QVSLiveCell& cell) const;
    void buildBarButtons();
    // Closes the open panel; `aboveDimming` keeps the panel over the dimming view while it goes.
    void closeSelectView(bool aboveDimming);
    // Takes the panel and its dimming away at once, wherever they are.
    void dropSelectView();
    // Whether a page was pushed over this screen (it may still be sliding in).
    bool coveredInNavigation() const;
    // Asks for the list again, as soon as the list base grants it, while refreshWanted_ holds.
    void retryWantedRefresh(int triesLeft);
    double panelHeight();

    std::vector<std::shared_ptr<QVSProjectItemBean>> selectItems_;
    long liveItemId_ = 0;
    // The item the shown filtered list was asked for (its first page and every next page).
    long filterItemId_ = 0;
    bool isShowSelect_ = false;
    bool refreshWanted_ = false;
    bool panelMoving_ = false;
    std::shared_ptr<QVSSelectItemView> selectView_;
    std::shared_ptr<qvs::View> selectBackgroundView_;
    std::shared_ptr<qvs::Button> choiceButton_;
    std::shared_ptr<qvs::Button> sendButton_;
    std::unique_ptr<QVSShowPicAnimationHandler> showPicHandler;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
