/*
 * Shows a paged list of cards out of _dataSource, first from stored copies and then from server
 * replies that replace or extend it. Replies arrive in callbacks that outlive the call, so each is
 * checked twice: alive_ tells whether the screen still exists, and generation_, or keptPageStale()
 * for stored copies, whether the list it was asked for is still current. fetchNewData() starts a
 * generation, replaces the rows and then asks for the banner, which is stored in the bean of row
 * 0; fetchMoreData() appends within the same generation. Taps come back from the cells as delegate
 * calls and are traced through the table to a row and its bean.
 */
#include "UI/community/QVSMainPageViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/home/QVSHomePageBiz.h"
#include "business/home/QVSMainPageBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

// Reads the paging answer from the request's own parameter object, which is why both fetch methods
// hold that object in a shared_ptr until the reply has been handled.
bool homeFeedHasNext(const nlohmann::json& params) { return QVSBasicBiz::hasNextPage(params); }

}  // namespace

// One set of makers serves every instance; it is built on the first call and handed out by
// reference so that start-up code can assign to it.
QVSMainPageViewController::Openers& QVSMainPageViewController::openers() {
    static Openers makers;
    return makers;
}

QVSMainPageViewController::QVSMainPageViewController() = default;

QVSMainPageViewController::~QVSMainPageViewController() {
    if (firstCell_) firstCell_->delegate = nullptr;
    if (otherCell_) otherCell_->delegate = nullptr;
}

void QVSMainPageViewController::viewDidLoad() {
    topBtnType = TopButton;
    moreCellType = QVSTableViewMoreCell::End;
    logoView_ = std::make_shared<qvs::ImageView>(Rect{0, 0, 95, 19});
    logoView_->setImage(qvs::Image::named(kLogoPicture));
    naviTitleView = logoView_;
    // A tab has nothing to go back to.
    backBtn = std::make_shared<qvs::View>();
    QVSAutoFitTableViewController::viewDidLoad();
    // These two cells are not put in the table. They only measure heights, one for each layout, so
    // that measuring a row needs no new cell.
    firstCell_ = std::make_shared<QVSMainPageCell>(qvs::TableViewCellStyle::Default, "first", QVSMainPageCell::FirstCard);
    otherCell_ = std::make_shared<QVSMainPageCell>(qvs::TableViewCellStyle::Default, "other", QVSMainPageCell::OtherCard);
    addNavigationBar();
    biz_ = &QVSHomePageBiz::shareInstance();
    nodataView_ = std::make_shared<QVSNodataView>(view()->bounds(), 0);
    // Must stay last: reading the copies uses biz_ at once, and the replies use the table and
    // nodataView_.
    readCache();
}

void QVSMainPageViewController::refreshTable(bool scrollToTop) {
    ++refreshRequests;
    QVSAutoFitTableViewController::refreshTable(scrollToTop);
}

void QVSMainPageViewController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(view()->bounds());
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(QVSMainPageCell::kBackgroundPicture)));
    // The bottom inset lets the last card scroll clear of the tab bar.
    _tableView->setContentInset({0, 0, kTabBarInset, 0});
    _tableView->setEstimatedRowHeight(kEstimatedCardHeight);
    initTableHeaderView();
    view()->addSubview(_tableView);
}

// Depends on whether _dataSource is empty at this moment, so it has to run again after the list is
// filled or emptied, as showCards() and accountDidChange() do.
void QVSMainPageViewController::initTableHeaderView() {
    DiaryListSupport::placeTopGap(*_tableView, _dataSource.empty(), kHeaderGap);
}

// Answers null for a row outside the list, including the -1 of rowOf(), so callers need only one
// check. The pointer form of any_cast gives null instead of throwing when an entry holds another
// type.
std::shared_ptr<QVSMainPageBean> QVSMainPageViewController::cardAt(long row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    const auto* card = std::any_cast<std::shared_ptr<QVSMainPageBean>>(&_dataSource[static_cast<std::size_t>(row)]);
    return card ? *card : nullptr;
}

// ---- Requests ----

void QVSMainPageViewController::showCards(const Cards& cards, bool more) {
    // Replaces the whole list, for a stored copy as well as for page 1. With more false,
    // fetchMoreData() just closes the footer, so no further page is requested behind stored rows.
    hasNext = more;
    clearData();
    for (const auto& card : cards) _dataSource.emplace_back(card);
    _tableView->reloadData();
    initTableHeaderView();
}

// The two copies are read one after the other because the banner is placed in the first card,
// which has to be in the list by then. When there is no feed copy the banner copy is still read,
// and placeAdverts() ignores it if the list is empty.
void QVSMainPageViewController::readCache() {
    std::weak_ptr<int> alive = alive_;
    const long asked = keptPageAsked();
    biz_->requestHomePageCache({{"type", QVSHomePageBiz::kFeedFile}},
                               [this, alive, asked](long, const std::optional<Cards>& cards) {
                                   // The order of the two tests matters: keptPageStale() is a
                                   // member call and may run only once alive has shown that the
                                   // screen still exists.
                                   if (!alive.lock() || keptPageStale(asked)) return;
                                   if (cards) {
                                       showCards(*cards, false);
                                       showNodataIfEmpty();
                                   }
                                   biz_->requestHomePageCache(
                                       {{"type", QVSHomePageBiz::kAdvFile}},
                                       [this, alive, asked](long, const std::optional<Cards>& adverts) {
                                           if (alive.lock() && !keptPageStale(asked) && adverts)
                                               placeAdverts(*adverts);
                                       });
                               });
}

void QVSMainPageViewController::accountDidChange() {
    reloadForAnotherAccount([this] {
        initTableHeaderView();
        readCache();
    });
}

bool QVSMainPageViewController::fetchNewData() {
    // From here on, replies to earlier refreshes, and to a next page still under way, no longer
    // match generation_.
    const long sent = ++generation_;
    // A failed refresh leaves the old rows: the next page must follow them, not page 1.
    const long shown = currentPage;
    // currentPage is the page to ask for next, not the one on screen. When page 1 arrives it
    // becomes 2, which fetchMoreData() then sends. If it stood at 4 and the refresh fails, 4 is
    // put back.
    currentPage = 1;
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", 1}});
    std::weak_ptr<int> alive = alive_;
    biz_->requestHomePage(
        params,
        [this, alive, sent, params](long, const Cards& cards) {
            if (!alive.lock()) return;
            if (sent != generation_) return resumeHeader();
            ++currentPage;
            serverPageShown();
            showCards(cards, homeFeedHasNext(*params));
            resumeHeader();
            showNodataIfEmpty();
            // Asked only now because the banner needs the first card of the new list. The
            // generation goes along so that a refresh started in the meantime makes the banner
            // void.
            requestAdverts(sent);
        },
        [this, alive, sent, shown](long, const QVSNetworkError*) {
            if (!alive.lock()) return;
            // Only the latest refresh may put the page number back; a late failure of an older one
            // would overwrite the count of the newer list. The header is closed in either case.
            if (sent == generation_) currentPage = shown;
            resumeHeader();
            showNodataIfEmpty();
        });
    return true;
}

// Called once page 1 is shown, with that page's generation. A failed request is ignored, and the
// first card keeps what its advArray already holds.
void QVSMainPageViewController::requestAdverts(long generation) {
    std::weak_ptr<int> alive = alive_;
    biz_->requestAdv(
        nlohmann::json::object(),
        [this, alive, generation](long, const Cards& adverts) {
            // A banner asked for an older list does not belong to this one.
            if (alive.lock() && generation == generation_) placeAdverts(adverts);
        },
        [](long, const QVSNetworkError*) {});
}

// The adverts are added to the bean and not to a cell, so they are there again whenever row 0 is
// refilled after scrolling. They follow any entries already in advArray. Nothing happens on an
// empty list, and just row 0 is reloaded.
void QVSMainPageViewController::placeAdverts(const Cards& adverts) {
    auto first = cardAt(0);
    if (!first) return;
    first->advArray.insert(first->advArray.end(), adverts.begin(), adverts.end());
    _tableView->reloadRowsAtIndexPaths({qvs::IndexPath{0, 0}}, qvs::TableViewRowAnimation::None);
}

bool QVSMainPageViewController::fetchMoreData() {
    if (!hasNext) {
        resumeFooter();
        return true;
    }
    // The counter is read but not raised, because a next page belongs to the list already shown. A
    // refresh begun before the reply raises it, and the reply then only closes the footer.
    const long sent = generation_;
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", currentPage}});
    std::weak_ptr<int> alive = alive_;
    biz_->requestHomePage(
        params,
        [this, alive, sent, params](long, const Cards& cards) {
            if (!alive.lock()) return;
            if (sent != generation_) return resumeFooter();
            ++currentPage;
            hasNext = homeFeedHasNext(*params);
            // Taken before the new cards are appended, since it is the index of the first new row.
            // With 20 rows shown and 10 cards arriving, insertCells() gets 20 and 10. The cards
            // must be in _dataSource before that call, as the table asks for their contents.
            const long start = rowCount();
            for (const auto& card : cards) _dataSource.emplace_back(card);
            insertCells(start, static_cast<long>(cards.size()));
            resumeFooter();
        },
        [this, alive](long, const QVSNetworkError*) {
            // currentPage and hasNext stay as they were, so the next attempt asks for the same
            // page again.
            if (alive.lock()) resumeFooter();
        });
    return true;
}

void QVSMainPageViewController::showNodataIfEmpty() {
    DiaryListSupport::showNodataIfEmpty(*_tableView, nodataView_, _dataSource.empty());
}

// ---- Rows ----

std::shared_ptr<qvs::TableViewCell> QVSMainPageViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    const bool first = indexPath.row == 0;
    // Separate identifiers keep the two layouts apart in the reuse queue: a cell built with the
    // advertisement pictures comes back only for row 0, and the plain kind only for the other
    // rows.
    const char* identifier = first ? kFirstCellId : kOtherCellId;
    auto cell = std::dynamic_pointer_cast<QVSMainPageCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        cell = std::make_shared<QVSMainPageCell>(qvs::TableViewCellStyle::Default, identifier,
                                                 first ? QVSMainPageCell::FirstCard : QVSMainPageCell::OtherCard);
        // Set once at creation; a reused cell keeps its delegate and only its contents are
        // refreshed below.
        cell->delegate = this;
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    cell->refreshCell(cardAt(indexPath.row), indexPath.row);
    return cell;
}

double QVSMainPageViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                              const qvs::IndexPath& indexPath) {
    // The choice must match the card type picked when the cell is made, otherwise the measured
    // height would belong to the other layout.
    QVSMainPageCell& sizing = indexPath.row == 0 ? *firstCell_ : *otherCell_;
    return sizing.calculateCellHeight(cardAt(indexPath.row), indexPath.row);
}

// The row is looked up at the moment of the tap, since a cell is reused for different rows. A cell
// the table has no path for gives -1, which cardAt() turns into null, so the tap does nothing.
long QVSMainPageViewController::rowOf(QVSMainPageCell& cell) const {
    auto path = _tableView->indexPathForCell(cell);
    return path ? path->row : -1;
}

// ---- Cards ----

void QVSMainPageViewController::openCard(const QVSMainPageBean& card) {
    std::shared_ptr<qvs::ViewController> screen;
    // The cases only build a screen, and the single push below runs if one was made. A missing aid
    // or gid is passed on as 0.
    switch (card.type) {
        case QVSMainPageBean::Post:
            if (openers().postPage) screen = openers().postPage(card.aid.value_or(0));
            break;
        case QVSMainPageBean::DiaryRecord:
            if (auto& recordPage = DiaryListSupport::pendingScreens().recordPage)
                screen = recordPage(card.aid.value_or(0),
                                    card.liveInfo ? card.liveInfo->gid.value_or(0) : 0);
            break;
        case QVSMainPageBean::WebLink: {
            auto web = std::make_shared<QVSWebViewController>();
            web->urlString = card.link.value_or("");
            web->naviTitle = card.title;
            screen = web;
            break;
        }
        case QVSMainPageBean::DiarySeries: {
            auto series = std::make_shared<QVSLiveSerieViewController>();
            series->gid = card.liveHeaderInfo ? card.liveHeaderInfo->gid.value_or(0) : 0;
            screen = series;
            break;
        }
        default:
            break;
    }
    if (screen) DiaryListSupport::pushOnRoot(*this, screen);
}

void QVSMainPageViewController::QVSMainPageCellPosterClick(QVSMainPageCell& cell) {
    if (auto card = cardAt(rowOf(cell))) openCard(*card);
}

void QVSMainPageViewController::QVSMainPageCellAdvClick(QVSMainPageCell& cell, long index) {
    const long row = rowOf(cell);
    auto first = cardAt(0);
    // The index is checked against the number of advert places and the adverts present: with one
    // advert loaded, a tap on the right picture (index 1) is ignored.
    if (row != 0 || !first || index < 0 || index >= static_cast<long>(kShownAdverts) ||
        index >= static_cast<long>(first->advArray.size()))
        return;
    if (const auto& advert = first->advArray[static_cast<std::size_t>(index)]) openCard(*advert);
}

void QVSMainPageViewController::QVSMainPageCellUserHeaderClick(QVSMainPageCell& cell) {
    auto card = cardAt(rowOf(cell));
    if (!card) return;
    // Posts and diary records keep their author in different beans. For the other kinds author
    // stays null and the tap is ignored, as it is while no person page maker is set.
    std::shared_ptr<QVSUserInfoBean> author;
    if (card->type == QVSMainPageBean::Post && card->disscussInfo) author = card->disscussInfo->_userInfo;
    if (card->type == QVSMainPageBean::DiaryRecord && card->liveInfo) author = card->liveInfo->userInfo;
    auto& personPage = QVSLiveDetailViewController::openers().personPage;
    if (!author || !personPage) return;
    auto person = std::make_shared<QVSPersonInfoBean>();
    person->initWithUserInfoBean(*author);
    if (auto screen = personPage(author->type.value_or(0), person)) DiaryListSupport::pushOnRoot(*this, screen);
}

// The cell has already flipped the bean's like state when it calls this, so only the id and the
// new state are passed on to the batch.
void QVSMainPageViewController::QVSMainPageCellLike(QVSMainPageCell& cell, long status) {
    auto card = cardAt(rowOf(cell));
    if (!card || (card->type != QVSMainPageBean::Post && card->type != QVSMainPageBean::DiaryRecord)) return;
    setLikeStatus(card->aid.value_or(0), status);
}
