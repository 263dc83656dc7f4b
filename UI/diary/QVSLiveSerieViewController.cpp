/*
 * Shows one diary series as a table whose row 0 is the head and whose other rows are day records,
 * all held in _dataSource. A refresh loads the head, then the first page of records, and swaps
 * both in together; further pages are appended. Row places depend on the row count and hasNext,
 * and the height and cell callbacks must choose the same place, so hasNext is updated before the
 * table is told of new rows. Taps in the cells come back through delegate methods, which find the
 * record by the cell's current row and open another page, show photos or change the like. Network
 * and download callbacks check alive_ before touching the page.
 */
#include "UI/diary/QVSLiveSerieViewController.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/StringExtension.h"
#include "business/community/QVSExtandBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSShareContent.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Window.h"

using qvs::Rect;

namespace {

// Text made up only of white space counts as missing, so the share text can fall through to the
// next choice.
bool serieBlank(const std::optional<std::string>& text) { return !text || StringExtension::trim(*text).empty(); }

// 0 stands for nobody signed in; callers test for it before comparing ids or acting for the user.
long signedInUserId() {
    const auto& user = QVSUserDataCenter::shareInstance().currentUserInfo;
    return user ? user->userid.value_or(0) : 0;
}
}  // namespace

QVSLiveSerieViewController::QVSLiveSerieViewController() = default;
QVSLiveSerieViewController::~QVSLiveSerieViewController() = default;

// Registers factories through which the diary lists and the detail page build a series page. Until
// this has run, neither registry has this page's factory.
void QVSLiveSerieViewController::installOpeners() {
    DiaryListSupport::pendingScreens().seriePage = [](std::shared_ptr<QVSLiveSerieHeadBean> head, SerieRecords records,
                                                      QVSItemList items, long type, bool own) {
        auto page = std::make_shared<QVSLiveSerieViewController>();
        page->headerBean = std::move(head);
        page->serieBeans = std::move(records);
        page->relatedItems = std::move(items);
        page->fetchType = type;
        page->isSelfPost = own;
        return std::static_pointer_cast<qvs::ViewController>(page);
    };
    // This opener passes no ownership flag, so only decideOwner() can make the page the user's
    // own.
    QVSLiveDetailViewController::openers().seriesPage = [](const std::shared_ptr<QVSLiveSerieHeadBean>& head, int type,
                                                           const SerieRecords& records, const QVSItemList& items) {
        auto page = std::make_shared<QVSLiveSerieViewController>();
        page->headerBean = head;
        page->serieBeans = records;
        page->relatedItems = items;
        page->fetchType = type;
        return std::static_pointer_cast<qvs::ViewController>(page);
    };
}

long QVSLiveSerieViewController::headGid() const {
    // Once a head is present its gid is used, even if that is missing and gives 0; the page's own
    // gid serves only until a head arrives.
    if (headerBean) return headerBean->gid.value_or(0);
    return gid.value_or(0);
}

// ---- Set-up ----

void QVSLiveSerieViewController::decideOwner() {
    // The test against 0 keeps a signed-out visitor from matching an author whose id is 0.
    const long me = signedInUserId();
    // An opener's YES stands: the test only ever adds ownership.
    if (me != 0 && headerBean && headerBean->userInfo && headerBean->userInfo->userid &&
        *headerBean->userInfo->userid == me)
        isSelfPost = true;
}

// Needs decideOwner() to have run, because ownership picks the button: adding a record for the
// author, sharing for others. The frames given here are provisional, and viewDidLoad() moves the
// buttons once the navigation bar exists.
void QVSLiveSerieViewController::buildBarButtons() {
    const double width = view()->bounds().width();
    const double barHeight = navigationBarHeight();
    if (isSelfPost) {
        auto add = std::make_shared<qvs::Button>(qvs::ButtonType::Custom, Rect{width - 109, (barHeight - 16) / 2, 100, 16});
        add->titleLabel()->setFont(qvs::Font::systemFont(16));
        add->setTitle(kAddRecordTitle, qvs::ControlState::Normal);
        add->addTarget(this, [this](qvs::Control& sender) { sendClick(sender); }, qvs::ControlEvent::TouchUpInside);
        rightButton_ = add;
    } else {
        auto share = std::make_shared<qvs::Button>(qvs::ButtonType::Custom, Rect{width - 39, (barHeight - 16) / 2, 30, 30});
        share->setBackgroundImage(qvs::Image::named("share.png"), qvs::ControlState::Normal);
        share->setBackgroundImage(qvs::Image::named("share_c.png"), qvs::ControlState::Highlighted);
        share->setBackgroundImage(qvs::Image::named("share_c.png"), qvs::ControlState::Selected);
        share->addTarget(this, [this](qvs::Control& sender) { shareButtonOnClick(sender); },
                         qvs::ControlEvent::TouchUpInside);
        rightButton_ = share;
    }
    ClickFrameChange::setEnlargeEdgeWithTop(*rightButton_, 20, 10, 10, 30);
    // The base class gets the button through rightView, while rightButton_ keeps it reachable for
    // the later move.
    rightView = rightButton_;

    auto back = std::make_shared<qvs::Button>(qvs::ButtonType::Custom);
    back->setBackgroundImage(qvs::Image::named("back.png"), qvs::ControlState::Normal);
    back->addTarget(this, [this](qvs::Control& sender) { backAction(sender); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    backBtn = back;
}

void QVSLiveSerieViewController::viewDidLoad() {
    liveBiz = &QVSLiveBiz::shareInstance();
    userBiz = &QVSUserBiz::shareInstance();
    topBtnType = TopAndHomeButtons;
    naviTitle = std::string(kTitle);
    // Ownership, title and buttons are settled before the base class's viewDidLoad() and
    // addNavigationBar(), so that both find them in place.
    decideOwner();
    buildBarButtons();

    QVSAutoFitTableViewController::viewDidLoad();
    addNavigationBar();
    if (navigationBar) {
        const Rect backFrame{9, 27, 30, 30};
        if (navigationBar->backBtn()) navigationBar->backBtn()->setFrame(backFrame);
        const double barWidth = navigationBar->frame().width();
        const Rect right = rightButton_->frame();
        // On a bar 375 wide, the add button lands at 375 - 109 + 7 = 273 and keeps its size, while
        // the share button lands at 375 - 39 = 336 and takes the back button's height and top
        // edge.
        if (isSelfPost)
            rightButton_->setFrame({barWidth - (right.width() + 9) + 7, right.y(), right.width(), right.height()});
        else
            rightButton_->setFrame({barWidth - (backFrame.width() + 9), backFrame.y(), backFrame.width(), backFrame.height()});
        if (const auto& title = navigationBar->titleView()) {
            title->setFont(qvs::Font::systemFont(18));
            title->setTextColor(qvs::Color::whiteColor());
        }
    }

    // These cells only measure rows. There is one for each place because a record cell's layout is
    // fixed when it is made. They must exist before the first reloadData(), since the height
    // callback uses them without a null test.
    headCell = std::make_shared<QVSLiveSerieHeadCell>(std::string("Calc_") + kHeadId);
    tableCell = std::make_shared<QVSLiveSerieTableCell>(std::string("Calc_") + kCellId);
    tableCellFirst = std::make_shared<QVSLiveSerieTableCell>(std::string("Calc_") + kFirstCellId,
                                                             QVSLiveSerieTableCell::Place::First);
    tableCellLast = std::make_shared<QVSLiveSerieTableCell>(std::string("Calc_") + kLastCellId,
                                                            QVSLiveSerieTableCell::Place::Last);
    handler = std::make_shared<QVSShowPicAnimationHandler>();
    shareView = QVSShareView::make();
    shareView->delegate = this;

    // A head handed over by the opener is shown at once, so the page is not blank while loading.
    // The records handed over join it only for ShowHandedOver; fetchNewData() replaces all these
    // rows when its answer arrives.
    if (headerBean) {
        _dataSource.emplace_back(headerBean);
        if (fetchType == ShowHandedOver)
            for (const auto& record : serieBeans) _dataSource.emplace_back(record);
        _tableView->reloadData();
    }
    refreshTable(true);
}

void QVSLiveSerieViewController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, view()->bounds().width(), view()->bounds().height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(kBackgroundPicture)));
    view()->addSubview(_tableView);
}

// ---- Pages ----

bool QVSLiveSerieViewController::fetchNewData() {
    // A failed refresh leaves the old rows: the next page must follow them, not page 1.
    const long shown = currentPage;
    // The page number is reset before the requests because the record request reads it. If three
    // pages are loaded, currentPage is 4: a failure puts 4 back, while a success leaves it at 2.
    currentPage = 1;
    // The callbacks hold only a weak reference to this token. When the page is gone the token has
    // expired, and they return before using this.
    std::weak_ptr<int> alive = alive_;
    QVSLiveBiz* biz = liveBiz;
    nlohmann::json params = {{"gid", headGid()}};
    // Both requests share this handler, so a failure at either step leaves the head, the records
    // and the next page number as they were.
    auto failed = [this, alive, shown](long, const QVSNetworkError*) {
        if (alive.expired()) return;
        currentPage = shown;
        resumeHeader();
    };
    biz->getLiveSerieHeader(
        params,
        [this, alive, biz, failed](long, const std::shared_ptr<QVSLiveSerieHeadBean>& head) {
            if (alive.expired()) return;
            // An answer without a head is handled as a failure, because the records are asked for
            // with the head's gid.
            if (!head) return failed(0, nullptr);
            // The parameters are shared with the callback because hasNextPage() reads the paging
            // state from the same object after the answer.
            auto page = std::make_shared<nlohmann::json>(
                nlohmann::json{{"page", currentPage}, {"gid", head->gid.value_or(0)}});
            biz->getLivesSerie(
                page, 0,
                [this, alive, head, page](long, const SerieRecords& records) {
                    if (alive.expired()) return;
                    // This must come before reloadData(): the rows ask hasNext to decide which of
                    // them carries the end tip.
                    hasNext = QVSBasicBiz::hasNextPage(*page);
                    // The new head shows only with its own records.
                    headerBean = head;
                    ++currentPage;
                    // The old rows stay visible until this point, when the new head and its
                    // records are both at hand.
                    clearData();
                    _dataSource.emplace_back(head);
                    for (const auto& record : records) _dataSource.emplace_back(record);
                    // Only this first page goes into serieBeans, from which the share text and
                    // picture are taken; fetchMoreData() does not add to it.
                    serieBeans = records;
                    _tableView->reloadData();
                    resumeHeader();
                },
                failed);
        },
        failed);
    return true;
}

bool QVSLiveSerieViewController::fetchMoreData() {
    // With no further page the footer's loading state is just ended, and no request is sent.
    if (!hasNext) {
        resumeFooter();
        return true;
    }
    std::weak_ptr<int> alive = alive_;
    auto page = std::make_shared<nlohmann::json>(nlohmann::json{{"page", currentPage}, {"gid", headGid()}});
    liveBiz->getLivesSerie(
        page, 1,
        [this, alive, page](long, const SerieRecords& records) {
            if (alive.expired()) return;
            // The page number moves on only after a success, so a failed load asks for the same
            // page next time.
            ++currentPage;
            hasNext = QVSBasicBiz::hasNextPage(*page);
            // The first new index has to be taken before appending. With 11 rows and 10 new
            // records, rows 11 to 20 are inserted.
            const long start = rowCount();
            for (const auto& record : records) _dataSource.emplace_back(record);
            insertCells(start, static_cast<long>(records.size()));
            resumeFooter();
        },
        [this, alive](long, const QVSNetworkError*) {
            if (!alive.expired()) resumeFooter();
        });
    return true;
}

// ---- Rows ----

std::shared_ptr<QVSLiveSerieBean> QVSLiveSerieViewController::recordAt(long row) const {
    // Row 0 is the head and so has no record. The -1 that rowOf() gives for a cell outside the
    // table is caught here too, which lets callers pass its result straight in.
    if (row < 1 || row >= rowCount()) return nullptr;
    const auto* record = std::any_cast<std::shared_ptr<QVSLiveSerieBean>>(&_dataSource[row]);
    return record ? *record : nullptr;
}

// Row 1 is left out because it always uses the first-place cell, which learns through
// setIsFirst8Last() that it ends the list. With five rows and no further page, row 4 ends it;
// while more pages remain, no row does.
bool QVSLiveSerieViewController::endsList(long row) const { return row >= 2 && row == rowCount() - 1 && !hasNext; }

std::shared_ptr<qvs::TableViewCell> QVSLiveSerieViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    const long row = indexPath.row;
    if (row == 0) {
        auto head = std::dynamic_pointer_cast<QVSLiveSerieHeadCell>(tableView.dequeueReusableCell(kHeadId));
        if (!head) {
            head = std::make_shared<QVSLiveSerieHeadCell>(kHeadId);
            head->delegate = this;
            head->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        }
        // A value of another type gives null here, and the head cell is then refreshed without a
        // head.
        const auto* bean = std::any_cast<std::shared_ptr<QVSLiveSerieHeadBean>>(&_dataSource[0]);
        head->refreshCell(bean ? *bean : nullptr, row);
        return head;
    }
    using Place = QVSLiveSerieTableCell::Place;
    // The first place wins over the last, so a lone record keeps the start of the timeline and
    // gets its end tip through the flag set below.
    const Place place = row == 1 ? Place::First : endsList(row) ? Place::Last : Place::Middle;
    // Each place has its own reuse identifier because a cell cannot change place: a middle cell
    // reused for row 1 would keep the line running in from above.
    const char* identifier = place == Place::First ? kFirstCellId : place == Place::Last ? kLastCellId : kCellId;
    auto cell = std::dynamic_pointer_cast<QVSLiveSerieTableCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        cell = std::make_shared<QVSLiveSerieTableCell>(identifier, place);
        cell->delegate = this;
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    // A lone first record ends the list too, unless more pages are still to come.
    cell->setIsFirst8Last(row == 1 && rowCount() == 2 && !hasNext);
    cell->refreshCell(recordAt(row), row);
    return cell;
}

double QVSLiveSerieViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                             const qvs::IndexPath& indexPath) {
    // The choice of measuring cell follows the same conditions as the cell callback. A mismatch
    // would give a wrong height: the end tip adds 24, and a first record sits 3.5 higher than the
    // others.
    const long row = indexPath.row;
    if (row == 0) {
        const auto* bean = std::any_cast<std::shared_ptr<QVSLiveSerieHeadBean>>(&_dataSource[0]);
        return headCell->calculateCellHeight(bean ? *bean : nullptr, row);
    }
    QVSLiveSerieTableCell* measure = tableCell.get();
    if (row == 1) {
        // The measuring cell is shared by all calls, so its flag is renewed before each use.
        tableCellFirst->setIsFirst8Last(rowCount() == 2 && !hasNext);
        measure = tableCellFirst.get();
    } else if (endsList(row)) {
        measure = tableCellLast.get();
    }
    return measure->calculateCellHeight(recordAt(row), row);
}

void QVSLiveSerieViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    // The head row has no record, so selecting it does nothing.
    auto record = recordAt(indexPath.row);
    if (!record) return;
    auto page = std::make_shared<QVSLiveDetailViewController>();
    page->relatedItems = relatedItems;
    // The detail page gets a head made from the record and the series head, so it has data to show
    // from the start.
    page->liveDetailHeaderBean = getLiveDetailBean(headerBean.get(), *record);
    DiaryListSupport::pushOnRoot(*this, page);
}

long QVSLiveSerieViewController::rowOf(QVSLiveSerieTableCell& cell) const {
    // The row is looked up at the time of the tap, because a refresh or a reuse may have given the
    // cell another row since it was filled.
    auto path = _tableView->indexPathForCell(cell);
    return path ? path->row : -1;
}

// ---- Head cell ----

void QVSLiveSerieViewController::QVSLiveSerieHeadCellOnTapImgVies(const QVSImageViews& imgViews, int index) {
    // The photo viewer takes the big and the small addresses together, so nothing opens unless
    // both lists exist.
    if (!headerBean || !headerBean->operationBeforeBigUrls || !headerBean->operationBeforeUrls) return;
    handler->showPicWithAnimation(imgViews, index, *headerBean->operationBeforeBigUrls, *headerBean->operationBeforeUrls);
}

void QVSLiveSerieViewController::QVSLiveSerieHeadCellUserInfoOnTap() {
    // The person page comes from an opener that may not be installed; the tap is then ignored.
    auto& personPage = QVSLiveDetailViewController::openers().personPage;
    if (!headerBean || !headerBean->userInfo || !personPage) return;
    auto person = std::make_shared<QVSPersonInfoBean>();
    person->initWithUserInfoBean(*headerBean->userInfo);
    DiaryListSupport::pushOnRoot(*this, personPage(person->type.value_or(0), person));
}

void QVSLiveSerieViewController::QVSLiveSerieHeadCellOprTitleOnTap(long kind) {
    auto& personPage = QVSLiveDetailViewController::openers().personPage;
    // Only the doctor and the hospital lead to a page here; a tap on the operation title ends at
    // this test.
    if (!headerBean || !personPage || (kind != QVSLiveSerieHeadCell::Doctor && kind != QVSLiveSerieHeadCell::Hospital))
        return;
    auto person = std::make_shared<QVSPersonInfoBean>();
    const bool hospital = kind == QVSLiveSerieHeadCell::Hospital;
    // The person carries just an id and a name, both taken from the series head.
    person->userid = hospital ? headerBean->hospitalId : headerBean->doctorId;
    person->name = hospital ? headerBean->hospitalName : headerBean->doctorName;
    // The opener is told the kind of person by number: 2 for a hospital and 3 for a doctor.
    DiaryListSupport::pushOnRoot(*this, personPage(hospital ? 2 : 3, person));
}

void QVSLiveSerieViewController::QVSLiveSerieHeadCellTopItemClick() {
    if (!headerBean) return;
    auto list = std::make_shared<QVSLiveViewController>();
    list->setLiveControllerType(4);
    // The head's bodypostion serves as the item id, the same value that getLiveDetailBean() puts
    // into the detail head's topItem.
    list->setItemid(headerBean->bodypostion);
    list->setNaviTitle(headerBean->topItemName.value_or(""));
    DiaryListSupport::pushOnRoot(*this, list);
}

// ---- Day cells ----

void QVSLiveSerieViewController::QVSLiveSeriTableCellOnTap(QVSLiveSerieTableCell& cell, const QVSImageViews& imgViews,
                                                           int index) {
    // A cell no longer in the table gives row -1 and so no record, and the tap is dropped.
    auto record = recordAt(rowOf(cell));
    if (!record || !record->operationAfterBigUrls || !record->operationAfterUrls) return;
    handler->showPicWithAnimation(imgViews, index, *record->operationAfterBigUrls, *record->operationAfterUrls);
}

void QVSLiveSerieViewController::QVSLiveSeritableCellDidSelectLink(QVSLiveSerieTableCell& cell, const std::string& link,
                                                                   long type) {
    // Type -1 stands for the text itself and opens the record as a row tap would; type 0 opens the
    // link in a web page. Other types are ignored.
    if (type == -1) {
        const long row = rowOf(cell);
        if (row >= 0) didSelectRowAtIndexPath(*_tableView, qvs::IndexPath{0, row});
    } else if (type == 0) {
        auto web = std::make_shared<QVSWebViewController>();
        web->urlString = link;
        DiaryListSupport::pushOnRoot(*this, web);
    }
}

void QVSLiveSerieViewController::QVSLiveSeriTableCellLike(QVSLiveSerieTableCell& cell, bool status) {
    auto record = recordAt(rowOf(cell));
    // Without an aid there is nothing to file the like under, so neither the stored status nor the
    // like handler is touched.
    if (!record || !record->aid) return;
    setLikeStatus(*record->aid, status ? 1 : 0);
    QVSMyLikeHandler::defaultHandler().like(record->aid, status ? 1 : 0);
}

void QVSLiveSerieViewController::QVSLiveSeritableCellButtonOnClick(QVSLiveSerieTableCell& cell, long type) {
    // For a like this is the second call of the same tap; QVSLiveSeriTableCellLike() has already
    // received the new state.
    const long row = rowOf(cell);
    if (type == QVSBottomButtonView::Like) {
        // A signed-out user is sent to the sign-in handling, and the record keeps its flag and
        // count.
        if (signedInUserId() == 0) {
            QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Like);
            return;
        }
        auto record = recordAt(row);
        if (!record) return;
        // The record carries the count too, so a reused cell shows the like.
        record->isLike = !record->isLike;
        // The flag has just been flipped, so it already tells the new state. A count of 7 becomes
        // 8 on a like; taking a like back from 0 stays at 0 instead of going negative.
        record->like = record->isLike ? record->like + 1 : std::max(0, record->like - 1);
        if (record->aid) setLikeStatus(*record->aid, record->isLike ? 1 : 0);
    } else if (type == QVSBottomButtonView::Comment || type == QVSBottomButtonView::Browse) {
        // Comment and browse both open the record's detail page, like a tap on the row.
        if (row >= 0) didSelectRowAtIndexPath(*_tableView, qvs::IndexPath{0, row});
    }
}

// ---- Buttons ----

void QVSLiveSerieViewController::sendClick(qvs::View& sender) {
    sender.setAlpha(1);
    // Signing in is asked for before the series is checked, so a signed-out user never gets the
    // data error alert.
    if (signedInUserId() == 0) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Record);
        return;
    }
    auto& composer = DiaryListSupport::pendingScreens().addRecordComposer;
    // A new record needs the gid of its series. With no head, or a gid of 0, the alert is shown;
    // with a gid but no composer installed, the tap does nothing.
    if (headerBean && headerBean->gid.value_or(0) != 0) {
        if (composer) DiaryListSupport::pushOnRoot(*this, composer(getPostBean(*headerBean)));
        return;
    }
    // The alert is held in a member so that it outlives this call.
    alert_ = std::make_shared<qvs::AlertView>("提示", "数据错误", nullptr, "确定", std::vector<std::string>{});
    alert_->show();
}

void QVSLiveSerieViewController::shareButtonOnClick(qvs::View& sender) {
    sender.setAlpha(1);
    // This only offers the platforms; the share itself starts when the view calls
    // QVSShareViewContentWithType() with the chosen one.
    shareView->showInView(*view(), nullptr);
}

void QVSLiveSerieViewController::backAction(qvs::View& sender) {
    sender.setAlpha(1);
    auto* navigation = dynamic_cast<QVSNavigationController*>(parentViewController());
    // Going back to the user's own diaries is tried first; only if that reports false is this
    // single page popped. Doing both would leave one page too many.
    if (navigation && !DiaryListSupport::popToMyDiaries(*navigation)) navigation->popViewControllerAnimated(true);
}

// ---- Share ----

std::string QVSLiveSerieViewController::shareAddress(long gid) {
    // An id of 0 or less has no address, so the result is empty rather than the bare site address.
    if (gid <= 0) return {};
    char path[64];
    // snprintf() is given the buffer size, so the path is cut rather than written past its 64
    // bytes.
    std::snprintf(path, sizeof path, kShareAddressFormat, static_cast<long long>(gid));
    return qvs::Settings::shared().string(QVSShareContentHandler::kSiteAddressSetting) + path;
}

void QVSLiveSerieViewController::QVSShareViewContentWithType(int platType) {
    // The handler is made on the first share and then kept. It must exist before startShare(),
    // which uses it without a test.
    if (!shareHandler) {
        shareHandler = std::make_shared<QVSShareContentHandler>();
        shareHandler->delegate = this;
    }
    auto content = std::make_shared<QVSShareContent>();
    content->title = headerBean ? headerBean->title.value_or("") : "";
    const long id = headerBean ? headerBean->gid.value_or(0) : 0;
    if (id > 0) content->url = shareAddress(id);
    const QVSLiveSerieBean* first = serieBeans.empty() ? nullptr : serieBeans.front().get();
    // The text comes from the first record: its summary, or its content if the summary is blank,
    // or nothing. A summary of two spaces with the content "Healing well" shares "Healing well".
    content->content = !first                      ? std::string()
                       : !serieBlank(first->summery) ? *first->summery
                       : !serieBlank(first->content) ? *first->content
                                                     : std::string();
    lastShareContent_ = content;
    std::string picture;
    if (first && first->operationAfterUrls && !first->operationAfterUrls->empty())
        picture = StringExtension::trim(first->operationAfterUrls->front());
    // Without a picture the share goes out at once; otherwise it waits for the download below.
    if (picture.empty()) return startShare(content, platType);
    std::weak_ptr<int> alive = alive_;
    // The picture is optional: a failed download, or one that yields no image, still ends in a
    // share of the title, text and address.
    qvs::ImageDownloader::shared().downloadImage(
        picture, qvs::kImageContinueInBackground,
        [this, alive, content, platType](qvs::ImagePtr image, const std::shared_ptr<const std::string>&,
                                         const std::optional<qvs::HttpError>& error, bool) {
            // The downloader answers on its own thread; the share goes on on the main thread.
            qvs::RunLoop::main().post([this, alive, content, platType, image, failed = error.has_value()] {
                // The check sits inside the posted task because the page may close between the end
                // of the download and this moment.
                if (alive.expired()) return;
                if (!failed && image) content->image = image;
                startShare(content, platType);
            });
        });
}

void QVSLiveSerieViewController::startShare(const std::shared_ptr<QVSShareContent>& content, int platType) {
    shareHandler->shareContent(content, QVSShareContentHandler::DiarySeries, platType);
}

void QVSLiveSerieViewController::showTips(const std::string& text) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    // Without an app object, its error view or its window, the message is silently dropped.
    if (app && app->errorView && app->window) app->errorView->showTips(text, *app->window);
}

void QVSLiveSerieViewController::QVSShareContentHandlerSuccess() {
    showTips("分享成功");
    const long id = headerBean ? headerBean->gid.value_or(0) : 0;
    // The share is reported to the server only for a series with an id. Both callbacks are empty,
    // so the outcome of the report changes nothing for the user.
    if (id != 0)
        userBiz->requestShareRecord(nlohmann::json{{"gid", id}}, [](long, const nlohmann::json*) {},
                                    [](long, const QVSNetworkError*) {});
}

void QVSLiveSerieViewController::QVSShareContentHandlerFail(int code) {
    // Some codes may have no message; nothing is shown for them.
    if (auto text = QVSShareContentHandler::failureMessage(code)) showTips(*text);
}

// ---- Conversions ----

std::shared_ptr<QVSLiveDetailBean> QVSLiveSerieViewController::getLiveDetailBean(const QVSLiveSerieHeadBean* head,
                                                                                 const QVSLiveSerieBean& record) {
    // Builds the detail page's head from a record, adding the author and the item from the series
    // head if there is one. It reads only its arguments and leaves them unchanged.
    auto detail = std::make_shared<QVSLiveDetailBean>();
    detail->aid = record.aid;
    detail->gid = record.gid;
    detail->title = std::string();
    // The title stays empty unless the head has a title and the record has a day.
    if (head && head->title && record.day) {
        const std::string& title = *head->title;
        const std::size_t day = title.find("第");
        // An old day is cut off before the new one is added: "双眼皮第2天" with day 5 becomes "双眼皮第5天",
        // and a title without "第" is kept whole. The position found is the start of that
        // character, so the cut does not split its bytes.
        detail->title = (day == std::string::npos ? title : title.substr(0, day)) + "第" +
                        std::to_string(*record.day) + "天";
    }
    detail->isPrivate = record.isPrivate;
    detail->pain = record.pain;
    detail->content = record.content;
    detail->expandInfo = record.expandInfo;
    detail->createTime = record.create_time;
    detail->dingNum = record.like;
    detail->viewNum = record.visit;
    detail->commentNum = record.comment;
    detail->afterPhotosArray = record.operationAfterBigBeans;
    // Without a head, userInfo and topItem keep the values of a new bean.
    if (head) {
        detail->userInfo = head->userInfo;
        detail->topItem = std::make_shared<QVSItemBean>();
        detail->topItem->itemId = head->bodypostion;
        detail->topItem->itemName = head->topItemName.value_or("");
    }
    return detail;
}

std::shared_ptr<QVSLivePostBean> QVSLiveSerieViewController::getPostBean(const QVSLiveSerieHeadBean& head) {
    // Prefills the composer from the series, so that the author need not enter the operation's
    // details again; the gid ties the new record to this series.
    auto post = std::make_shared<QVSLivePostBean>();
    post->gid = head.gid.value_or(0);
    // A missing operation time becomes an empty text, while a missing doctor, hospital or price
    // leaves its field untouched.
    post->operationTime = head.operationTime ? DiaryListSupport::operationDayText(*head.operationTime) : std::string();
    if (head.doctorName) post->doctorName = head.doctorName;
    if (head.hospitalName) post->hospital = head.hospitalName;
    if (head.operationBeforeUrls && !head.operationBeforeUrls->empty()) post->oprImgUrls = head.operationBeforeBigUrls;
    // The cast drops the fraction, so 1999.9 becomes 1999; a price of 0 or less is not passed on.
    if (head.price && *head.price > 0) post->price = static_cast<long>(*head.price);
    post->expandInfo = std::make_shared<QVSExtandBean>();
    post->expandInfo->sendType = 0;
    return post;
}
