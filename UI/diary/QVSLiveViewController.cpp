/*
 * Shows one paged list of diaries in several modes: all diaries with an item filter, the liked
 * ones, one user's, or those of an item. liveControllerType decides the title, the bars, the
 * request and its parameters, while the base list controller runs the paging and takes the rows. A
 * tap on a card is traced back to its row and pushes the matching page. The filter panel slides
 * over the table, moves to the window while open, and ends in selectFinish, which changes
 * liveItemId_ and asks for a new first page. Callbacks that may answer late hold a weak copy of
 * alive_ and do nothing once the controller is gone.
 */
#include "UI/diary/QVSLiveViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

using qvs::Rect;

namespace {

constexpr char kLiveChoiceTitle[] = "选项目";
constexpr double kLiveBarButtonInset = 16;
constexpr double kLiveHeaderGap = 10;
// Used as the bottom inset of the all-diaries table, so its last row can scroll clear of the tab
// bar.
constexpr double kLiveTabBarHeight = 49;
constexpr double kLiveStripHeight = 38;  // the favourites screen's tab strip above mode 1

}  // namespace

QVSLiveViewController::QVSLiveViewController() = default;
QVSLiveViewController::~QVSLiveViewController() = default;

// Runs in two halves around the base call. Titles, button types and bar buttons are set before it;
// the code after it reads _tableView, which initTableView must have made by then.
void QVSLiveViewController::viewDidLoad() {
    moreCellType = QVSTableViewMoreCell::End;
    // The all-diaries page starts unfiltered. Its choice button takes the place of a back button.
    if (liveControllerType == AllDiaries) {
        liveItemId_ = 0;
        topBtnType = TopButton;
        naviTitle = std::string("变美记");
        buildBarButtons();
    } else {
        topBtnType = TopAndHomeButtons;
        if (liveControllerType == UserDiaries) naviTitle = std::string(userid ? "变美记" : "我的变美记");
        if (liveControllerType == ItemDiaries) naviTitle = std::string("项目专页");
        // The opener may already have set a title, as QVSLiveCellTopItemClick does with the item
        // name; only a missing one becomes empty.
        if (liveControllerType == TopItemDiaries && !naviTitle) naviTitle = std::string();
        // The liked list gets neither a back button nor a navigation bar of its own, because it
        // sits below the favourites screen's tab strip.
        if (liveControllerType != LikedDiaries) backBtn = DiaryListSupport::makeBackButton(*this);
    }

    QVSDiaryPagedListController::viewDidLoad();

    if (liveControllerType == AllDiaries) {
        const double bar = navigationBarHeight();
        // Starts fully transparent and outside the view tree. choiceClick inserts it and fades it
        // in, and closeSelectView fades it out again.
        selectBackgroundView_ =
            std::make_shared<qvs::View>(Rect{0, bar, qvs::Screen::width(), qvs::Screen::height()});
        selectBackgroundView_->setBackgroundColor(qvs::Color::blackColor());
        selectBackgroundView_->setAlpha(0);
        addNavigationBar();
        navigationBar->setClipsToBounds(true);
        // The bar places its buttons at its own margins; these sit 16 points in.
        choiceButton_->setFrame({kLiveBarButtonInset, 0, 100, bar});
        sendButton_->setFrame({qvs::Screen::width() - 80 - kLiveBarButtonInset, 0, 80, bar});
        // The order matters: liveItemId_ is a position in this list plus one, and listParams turns
        // it back into an item id.
        selectItems_ = QVSProjectItemBiz::shareInstance().getProjectItems();
        // Never shown, only measured for row heights. Its last argument must match the one given
        // to the visible cells of the same mode (0 here, 2 in the other modes), or heights and
        // contents could disagree.
        _calHeightCell = std::make_shared<QVSLiveCell>(qvs::TableViewCellStyle::Default, "calCell", 0);
        nodataView_ = std::make_shared<QVSNodataView>(view()->bounds(), 0);
        readCache();
    } else {
        _calHeightCell = std::make_shared<QVSLiveCell>(qvs::TableViewCellStyle::Default, "calCell", 2);
        if (topBtnView) {
            const Rect f = topBtnView->frame();
            const Rect table = _tableView->frame();
            // Placed from the table's lower right corner and keeps its own size. In a table of 375
            // by 667 its origin is (319, 548).
            topBtnView->setFrame({table.width() - 56, table.height() - 119, f.width(), f.height()});
            topBtnView->delegate = this;
        }
        if (liveControllerType != LikedDiaries) {
            addNavigationBar();
            navigationBar->backBtn()->setFrame({10, 27, 30, 30});
        }
        nodataView_ = std::make_shared<QVSNodataView>(view()->bounds(), liveControllerType == LikedDiaries ? 2 : 0);
    }
    showPicHandler = std::make_unique<QVSShowPicAnimationHandler>();
    // The diary tab waits for the tab container's refresh; the others load at once.
    if (liveControllerType != AllDiaries) refreshTable(true);
}

// Asks for the kept first page, so that rows can appear before a server reply. The reply is
// dropped when it carries no list or when keptPageStale says that the state noted at the time of
// asking is out of date.
void QVSLiveViewController::readCache() {
    // The kept page is of all diaries: under an item filter it would show rows of other items.
    if (liveControllerType != AllDiaries || liveItemId_ != 0) return;
    std::weak_ptr<int> alive = alive_;
    const long asked = keptPageAsked();
    QVSLiveBiz::shareInstance().getLiveCacheData(std::make_shared<nlohmann::json>(nlohmann::json::object()),
                                                 [this, alive, asked](long code, const LiveList* lives) {
                                                     // alive is tested first because keptPageStale
                                                     // already uses this object.
                                                     if (!alive.lock() || !lives || keptPageStale(asked)) return;
                                                     showFirstPage(code, *lives, false);
                                                 });
}

// The gap and the kept page are handed over as a callback, as both depend on the list that the
// base resets for the other account. With an item filter set, readCache returns without asking.
void QVSLiveViewController::accountDidChange() {
    reloadForAnotherAccount([this] {
        initTableHeaderView();
        readCache();
    });
}

void QVSLiveViewController::refreshTable(bool scrollToTop) {
    // Counts the calls for a refresh, not the pages fetched.
    ++refreshRequests;
    QVSDiaryPagedListController::refreshTable(scrollToTop);
}

// Must run before the base viewDidLoad, since it fills the left slot (backBtn) and the right slot
// (rightView) of the bar. viewDidLoad sets both frames again once the bar has been added.
void QVSLiveViewController::buildBarButtons() {
    const double bar = navigationBarHeight();
    choiceButton_ = std::make_shared<qvs::Button>(Rect{kLiveBarButtonInset, 0, 100, bar});
    choiceButton_->setTitle(std::string(kLiveChoiceTitle), qvs::ControlState::Normal);
    choiceButton_->titleLabel()->setFont(qvs::Font::systemFont(16));
    choiceButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // The title becomes the name of the chosen item. A long name shrinks from 16 down to 8 points
    // to fit the 100 point button.
    choiceButton_->titleLabel()->setMinimumScaleFactor(0.5);
    choiceButton_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    choiceButton_->addTarget(this, [this](qvs::Control& sender) {
        sender.setAlpha(1);
        choiceClick();
    }, qvs::ControlEvent::TouchUpInside);
    backBtn = choiceButton_;
    sendButton_ = DiaryListSupport::makeNewDiaryButton(*this, qvs::Screen::width() - 80 - kLiveBarButtonInset,
                                                       [this] { sendClick(); });
    rightView = sendButton_;
}

void QVSLiveViewController::initTableView() {
    const Rect bounds = view()->bounds();
    double height = bounds.height();
    // The liked list is shown below a bar and a tab strip, so its table is shorter by both. With a
    // bar of 64 points it loses 102.
    if (liveControllerType == LikedDiaries) height -= navigationBarHeight() + kLiveStripHeight;
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, bounds.width(), height});
    if (liveControllerType == AllDiaries) _tableView->setContentInset({0, 0, kLiveTabBarHeight, 0});
    _tableView->setEstimatedRowHeight(kEstimatedCardHeight);
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(kBackgroundPicture)));
    if (liveControllerType != AllDiaries) initTableHeaderView();
    view()->addSubview(_tableView);
}

// The gap is given whether the list is empty, so it has to be placed again when the rows are
// thrown away, as accountDidChange does.
void QVSLiveViewController::initTableHeaderView() {
    DiaryListSupport::placeTopGap(*_tableView, _dataSource.empty(), kLiveHeaderGap);
}

// ---- Requests ----

QVSDiaryPagedListController::ListCall QVSLiveViewController::listCall() const {
    using Biz = void (QVSLiveBiz::*)(QVSPagedParams, long, QVSLiveBiz::LiveListBlock, QVSFailBlock);
    using UserBiz = void (QVSUserBiz::*)(QVSPagedParams, long, QVSUserBiz::LiveListBlock, QVSFailBlock);
    // These two wrappers give the calls of both business objects the one ListCall form the base
    // can use. They keep only the member pointer and fetch the shared instance when the request is
    // made.
    auto live = [](Biz call) -> ListCall {
        return [call](QVSPagedParams p, long t, LiveListBlock s, QVSFailBlock f) {
            (QVSLiveBiz::shareInstance().*call)(std::move(p), t, std::move(s), std::move(f));
        };
    };
    auto user = [](UserBiz call) -> ListCall {
        return [call](QVSPagedParams p, long t, LiveListBlock s, QVSFailBlock f) {
            (QVSUserBiz::shareInstance().*call)(std::move(p), t, std::move(s), std::move(f));
        };
    };
    // Chosen anew for each request, so a changed filter takes effect with the next one. A filtered
    // all-diaries list uses the same call as the list of a top item.
    switch (liveControllerType) {
        case AllDiaries:
            return live(liveItemId_ == 0 ? &QVSLiveBiz::getLives : &QVSLiveBiz::getLive8TopItem);
        case LikedDiaries:
            return user(&QVSUserBiz::requestUserLikeLive);
        case UserDiaries:
            return user(&QVSUserBiz::requestUserLive);
        case ItemDiaries:
            return live(&QVSLiveBiz::getLive8Item);
        default:
            return live(&QVSLiveBiz::getLive8TopItem);
    }
}

// Builds the parameters that go with listCall. Modes without a case of their own, such as the
// liked list, send an empty object, and so does the unfiltered list of all diaries.
nlohmann::json QVSLiveViewController::listParams(bool firstPage) {
    nlohmann::json params = nlohmann::json::object();
    switch (liveControllerType) {
        case AllDiaries:
            if (liveItemId_ == 0) break;
            // Every page of a filtered list asks for the item its first page asked for.
            if (firstPage) {
                // liveItemId_ counts from 1 because 0 means no filter: a value of 3 reads
                // selectItems_[2]. If that place is past the end or holds null, QVSTypeConverter
                // supplies the id instead.
                const auto index = static_cast<std::size_t>(liveItemId_ - 1);
                filterItemId_ = index < selectItems_.size() && selectItems_[index]
                                    ? selectItems_[index]->itemId
                                    : QVSTypeConverter::getProjectItemID(static_cast<int>(liveItemId_));
            }
            // Later pages arrive here without passing the block above, so they reuse the
            // filterItemId_ stored by the first page.
            params["itemId"] = filterItemId_;
            break;
        case UserDiaries:
            params["userid"] = userid.value_or(0);
            break;
        case ItemDiaries:
        case TopItemDiaries:
            params["itemId"] = itemid;
            break;
        default:
            break;
    }
    return params;
}

bool QVSLiveViewController::fetchNewData() {
    // This request is the refresh that was waited for. Clearing the flag also ends the chain in
    // retryWantedRefresh.
    refreshWanted_ = false;
    requestFirstPage(listCall(), listParams(true), 0);
    return true;
}

bool QVSLiveViewController::fetchMoreData() {
    // The item lists read every page with the first page's reply handling.
    const long type = liveControllerType == ItemDiaries || liveControllerType == TopItemDiaries ||
                              (liveControllerType == AllDiaries && liveItemId_ != 0)
                          ? 0
                          : 1;
    requestNextPage(listCall(), listParams(false), type);
    return true;
}

// Tries again after a short delay until fetchNewData clears refreshWanted_, the controller is gone
// or the tries are used up. With triesLeft at 3 it calls refreshTable at most three times, one
// delay apart.
void QVSLiveViewController::retryWantedRefresh(int triesLeft) {
    // A refresh, a next page or a closing header was running when the filter changed.
    std::weak_ptr<int> alive = alive_;
    qvs::RunLoop::main().postDelayed(kInsetDuration + 0.05, [this, alive, triesLeft] {
        if (!alive.lock() || !refreshWanted_) return;
        refreshTable(true);
        if (triesLeft > 1) retryWantedRefresh(triesLeft - 1);
    });
}

// ---- Rows ----

std::shared_ptr<qvs::TableViewCell> QVSLiveViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    // A reused cell already has its delegate and selection style, so these are set only when a
    // cell is made. The content is refreshed every time.
    auto cell = std::dynamic_pointer_cast<QVSLiveCell>(tableView.dequeueReusableCell(kCellId));
    if (!cell) {
        cell = std::make_shared<QVSLiveCell>(qvs::TableViewCellStyle::Default, kCellId,
                                             liveControllerType == AllDiaries ? 0 : 2);
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        cell->delegate = this;
    }
    cell->refreshCell(liveAt(indexPath.row), indexPath.row);
    return cell;
}

double QVSLiveViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                         const qvs::IndexPath& indexPath) {
    // Measures with the shared hidden cell, using the same record and row number that refreshCell
    // gets for the visible one.
    return _calHeightCell->calculateCellHeight(liveAt(indexPath.row), indexPath.row);
}

void QVSLiveViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    openDiary(indexPath.row);
}

// On the all-diaries page every button goes to the base. In the other modes only button 1 does;
// button 0 scrolls to the top and other numbers do nothing.
void QVSLiveViewController::buttonClick(long index) {
    if (liveControllerType == AllDiaries || index == 1) {
        QVSDiaryPagedListController::buttonClick(index);
    } else if (index == 0) {
        _tableView->setContentOffset({0, 0}, true);
    }
}

// Finds the row at the time of the tap, because a reused cell does not belong to a fixed record. A
// cell the table does not know gives -1, which the callers pass to liveAt before testing the
// result for null.
long QVSLiveViewController::rowOf(QVSLiveCell& cell) const {
    auto path = _tableView->indexPathForCell(cell);
    return path ? path->row : -1;
}

void QVSLiveViewController::openDiary(long row) {
    auto live = liveAt(row);
    if (!live) return;  // the load-more row
    auto& screens = DiaryListSupport::pendingScreens();
    // A liked diary is opened by its ids alone, and the record page is told so through
    // RecordIdOnly. The other modes hand over a head and a record built from the row.
    if (liveControllerType == LikedDiaries) {
        auto record = std::make_shared<QVSLiveDetailViewController>();
        record->detailType = QVSLiveDetailViewController::RecordIdOnly;
        record->skipaid = live->aid;
        record->skipgid = live->gid;
        DiaryListSupport::pushOnRoot(*this, record);
        return;
    }
    // The series page is made through an opener function. While none is installed, the tap does
    // nothing.
    if (screens.seriePage)
        DiaryListSupport::pushOnRoot(
            *this, screens.seriePage(getSerieHeaderBean(*live), getSerieBeans(*live), live->items, 0, false));
}

std::shared_ptr<QVSLiveSerieHeadBean> QVSLiveViewController::getSerieHeaderBean(const QVSLiveBean& live) {
    return DiaryListSupport::serieHeadFromLive(live);
}

std::vector<std::shared_ptr<QVSLiveSerieBean>> QVSLiveViewController::getSerieBeans(const QVSLiveBean& live) {
    // A list row carries a single day, so the series page starts with exactly one record.
    return {DiaryListSupport::serieRecordFromLive(live)};
}

// ---- Cards ----

void QVSLiveViewController::QVSLiveCellClick(QVSLiveCell& cell, long type, const std::optional<std::string>& link) {
    // Type 0 opens the link in a web page, with an empty address if there is no link. Type -1
    // opens the diary of the row, and other types are ignored.
    if (type == 0) {
        auto web = std::make_shared<QVSWebViewController>();
        web->urlString = link.value_or("");
        DiaryListSupport::pushOnRoot(*this, web);
    } else if (type == -1) {
        openDiary(rowOf(cell));
    }
}

void QVSLiveViewController::QVSLiveCellButtonOnClick(QVSLiveCell& cell, long button) {
    if (button == 1 || button == 2) openDiary(rowOf(cell));
}

void QVSLiveViewController::QVSLiveCellLike(QVSLiveCell& cell, bool status) {
    auto live = liveAt(rowOf(cell));
    // The like is set by record id, not by row, so a record without an aid is skipped.
    if (live && live->aid) setLikeStatus(*live->aid, status ? 1 : 0);
}

void QVSLiveViewController::QVSLiveCellUserHeaderClick(QVSLiveCell& cell) {
    auto live = liveAt(rowOf(cell));
    auto& personPage = DiaryListSupport::pendingScreens().personPage;
    if (live && personPage) DiaryListSupport::pushOnRoot(*this, personPage(*live));
}

void QVSLiveViewController::QVSLiveCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                                const QVSImageViews& imageViews, int index) {
    const std::vector<std::string> small = smallurls ? *smallurls : std::vector<std::string>();
    // Without big addresses the list is filled with one empty string per small picture, so index
    // fits both lists. Three small pictures give three empty entries.
    const std::vector<std::string> big =
        bigurls && !bigurls->empty() ? *bigurls : std::vector<std::string>(small.size());
    showPicHandler->showPicWithAnimation(imageViews, index, big, small);
}

void QVSLiveViewController::QVSLiveCellTopItemClick(QVSLiveCell& cell) {
    auto live = liveAt(rowOf(cell));
    if (!live) return;
    // Opens another instance of this same class. Mode, item and title are set before the push
    // because viewDidLoad reads the mode and title, and listParams sends the item id.
    auto items = std::make_shared<QVSLiveViewController>();
    items->setLiveControllerType(TopItemDiaries);
    items->setItemid(live->bodypostion);
    items->setNaviTitle(live->topItemName.value_or(""));
    DiaryListSupport::pushOnRoot(*this, items);
}

// ---- Item filter ----

double QVSLiveViewController::panelHeight() { return view()->bounds().height() - navigationBarHeight(); }

// Opens the filter panel, or closes it if it is open. Taps during a slide are ignored, so two
// animations never work on the same panel.
void QVSLiveViewController::choiceClick() {
    if (panelMoving_) return;
    if (isShowSelect_) {
        closeSelectView(false);
        return;
    }
    isShowSelect_ = true;
    panelMoving_ = true;
    const double height = panelHeight();
    // Starts just above the view's top edge. In a view 667 high with a 64 point bar the panel is
    // 603 high and slides from -603 to 64.
    selectView_ = QVSSelectItemView::make({0, -height, view()->bounds().width(), height}, selectItems_);
    selectView_->delegate = this;
    // Both go directly above the table, the panel second, so it ends up between the table and the
    // dimming. Views that lie higher than the table stay above both during the slide.
    view()->insertSubviewAbove(selectBackgroundView_, _tableView.get());
    view()->insertSubviewAbove(selectView_, _tableView.get());
    std::weak_ptr<int> alive = alive_;
    auto panel = selectView_;
    const double bar = navigationBarHeight();
    qvs::View::animate(
        kPanelDuration,
        [this, panel, bar] {
            selectBackgroundView_->setAlpha(kDimmedAlpha);
            panel->setFrame({0, bar, panel->frame().width(), panel->frame().height()});
        },
        [this, alive, panel](bool) {
            // dropSelectView or a later opening may have replaced the panel while it moved.
            // Comparing it with selectView_ keeps this late end from touching newer state.
            if (!alive.lock() || selectView_ != panel) return;
            panelMoving_ = false;
            selectBackgroundView_->removeFromSuperview();
            panel->removeFromSuperview();
            // A screen taken off the window meanwhile (another tab chosen, a page pushed over it)
            // drops its panel: on the key window it would cover whatever is shown now.
            qvs::Window* window =
                view()->window() && !coveredInNavigation() ? qvs::Application::shared().keyWindow() : nullptr;
            if (!window) window = view()->window();
            if (!window) {
                // With no window to show it on, the opening is undone in full; otherwise
                // isShowSelect_ would make the next tap try to close a panel nobody sees.
                selectBackgroundView_->setAlpha(0);
                if (selectView_ == panel) selectView_.reset();
                isShowSelect_ = false;
                return;
            }
            // Over the tab bar too; the navigation bar stays free.
            window->addSubview(selectBackgroundView_);
            // Added after the dimming so that it lies on top of it, unlike during the slide.
            window->addSubview(panel);
        });
}

// Climbs the parents to the screen held directly by a navigation controller and tells whether
// another one is on top of it. Without a navigation controller above, the answer is false.
bool QVSLiveViewController::coveredInNavigation() const {
    for (const qvs::ViewController* screen = this; screen; screen = screen->parentViewController())
        if (auto* nav = dynamic_cast<QVSNavigationController*>(screen->parentViewController()))
            return nav->topViewController().get() != screen;
    return false;
}

void QVSLiveViewController::viewWillDisappear(bool animated) {
    QVSDiaryPagedListController::viewWillDisappear(animated);
    // The open panel hangs on the window, not on this view, so it would stay visible after the
    // page has left.
    dropSelectView();
}

// Takes the panel away at once, without a slide. Resetting selectView_ also makes the end of a
// running animation fail its test and do nothing. The dimming view is checked because only the
// all-diaries page makes one.
void QVSLiveViewController::dropSelectView() {
    if (selectBackgroundView_) {
        selectBackgroundView_->removeFromSuperview();
        selectBackgroundView_->setAlpha(0);
    }
    if (selectView_) selectView_->removeFromSuperview();
    selectView_.reset();
    isShowSelect_ = false;
    panelMoving_ = false;
}

// Brings the panel back from the window into this view and slides it out under the top edge.
// aboveDimming puts it over the dimming, as after a choice; otherwise it lies directly on the
// table with the dimming above it.
void QVSLiveViewController::closeSelectView(bool aboveDimming) {
    if (!selectView_) return;
    panelMoving_ = true;
    auto panel = selectView_;
    selectBackgroundView_->removeFromSuperview();
    panel->removeFromSuperview();
    view()->insertSubviewAbove(selectBackgroundView_, _tableView.get());
    view()->insertSubviewAbove(panel, aboveDimming ? selectBackgroundView_.get() : _tableView.get());
    std::weak_ptr<int> alive = alive_;
    const double height = panelHeight();
    qvs::View::animate(
        kPanelDuration,
        [this, panel, height] {
            selectBackgroundView_->setAlpha(0);
            panel->setFrame({0, -height, panel->frame().width(), panel->frame().height()});
        },
        [this, alive, panel](bool) {
            if (!alive.lock() || selectView_ != panel) return;
            selectBackgroundView_->removeFromSuperview();
            panel->removeFromSuperview();
            selectView_.reset();
            // Cleared only when the slide has ended, so sendClick stays blocked until the panel is
            // gone.
            isShowSelect_ = false;
            panelMoving_ = false;
        });
}

// Takes the answer of the panel. A tap on the background only closes it, while a valid choice sets
// title and filter, asks for a new first page and then closes. An index outside the list changes
// nothing.
void QVSLiveViewController::selectFinish(QVSSelectItemView&, long index) {
    if (index == QVSSelectItemView::kBackgroundIndex) {
        closeSelectView(false);
        return;
    }
    if (index == QVSSelectItemView::kAllIndex) {
        choiceButton_->setTitle(std::string(kLiveChoiceTitle), qvs::ControlState::Normal);
        liveItemId_ = 0;
    } else if (index >= 0 && index < static_cast<long>(selectItems_.size())) {
        choiceButton_->setTitle(selectItems_[static_cast<std::size_t>(index)]->itemName, qvs::ControlState::Normal);
        // Shifted by one to keep 0 free for all items: index 2 is stored as 3.
        liveItemId_ = index + 1;
    } else {
        return;
    }
    // Replies still on their way belong to the filter before; a busy list asks again when it can.
    newGeneration();
    // Must be set before refreshTable, because a fetch started there clears it. If it is still set
    // afterwards, the busy list did not fetch and the retries take over.
    refreshWanted_ = isRefreshing() || isLoadingMore();
    refreshTable(true);
    if (refreshWanted_) retryWantedRefresh(kWantedRefreshTries);
    closeSelectView(true);
}

void QVSLiveViewController::sendClick() {
    // Also true while the panel slides, so a new diary cannot be started under it.
    if (isShowSelect_) return;
    DiaryListSupport::startNewDiary(*this);
}
