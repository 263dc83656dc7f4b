/*
 * Shows the current user's diaries below a head with a send button. Paging, the stored rows and
 * the table calls lie in the base class; this class supplies the table, the request and the cells
 * through its hooks. Both fetch hooks pass the same request closure and user id and differ in the
 * type they send. viewDidLoad has to prepare the service pointer and the sizing cell before it
 * starts the first load.
 */
#include "UI/diary/QVSLiveSendEnterController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/diary/QVSiveSendEnterHeader.h"
#include "UI/frame/QVSAppDelegate.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSendBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

QVSLiveSendEnterController::QVSLiveSendEnterController() = default;
QVSLiveSendEnterController::~QVSLiveSendEnterController() = default;

// The order matters: the request closure copies userBiz, the back button's frame can be set only
// once the bar exists, and the height hook uses _calHeightCell without a test, so refreshTable
// comes last.
void QVSLiveSendEnterController::viewDidLoad() {
    userBiz = &QVSUserBiz::shareInstance();
    naviTitle = std::string(kTitle);
    backBtn = DiaryListSupport::makeBackButton(*this);
    QVSDiaryPagedListController::viewDidLoad();
    addNavigationBar();
    navigationBar->backBtn()->setFrame({9, 27, 30, 30});
    _calHeightCell = std::make_shared<QVSLiveSendEnterCell>(qvs::TableViewCellStyle::Default, kSizingCellId);
    refreshTable(true);
}

void QVSLiveSendEnterController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, view()->bounds().width(), view()->bounds().height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(kBackgroundPicture)));
    _tableView->setEstimatedRowHeight(kEstimatedCardHeight);
    view()->addSubview(_tableView);
    // Built after the table because it takes the table's width.
    header_ = std::make_shared<QVSiveSendEnterHeader>(Rect{0, 0, _tableView->frame().width(), QVSiveSendEnterHeader::fullHeight()});
    header_->sendButton()->addTarget(this, [this](qvs::Control&) { sendButtonOnClick(); },
                                     qvs::ControlEvent::TouchUpInside);
    putHead();
}

// The head is set when it is missing or the list is empty. With rows loaded and a head in place, a
// finished first page leaves it untouched.
void QVSLiveSendEnterController::putHead() {
    if (_dataSource.empty() || !_tableView->tableHeaderView()) _tableView->setTableHeaderView(header_);
}

void QVSLiveSendEnterController::firstPageShown() { putHead(); }

// Prefers the app delegate's user centre and falls back to the shared one. Without a user, or with
// a user lacking an id, the request carries userid 0.
nlohmann::json QVSLiveSendEnterController::userParams() const {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    QVSUserDataCenter& users = app && app->userCenter ? *app->userCenter : QVSUserDataCenter::shareInstance();
    auto user = users.getCurrentUser();
    return {{"userid", user ? user->userid.value_or(0) : 0}};
}

// Copies the pointer into a local so that the closure does not depend on the controller's life. It
// must be called after viewDidLoad has set userBiz, or it would capture null.
QVSDiaryPagedListController::ListCall QVSLiveSendEnterController::userDiaries() const {
    QVSUserBiz* biz = userBiz;
    return [biz](QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
        biz->requestUserLive(std::move(params), type, std::move(success), std::move(fail));
    };
}

// The first page is asked for with type 0, later pages with type 1.
bool QVSLiveSendEnterController::fetchNewData() {
    requestFirstPage(userDiaries(), userParams(), 0);
    return true;
}

bool QVSLiveSendEnterController::fetchMoreData() {
    requestNextPage(userDiaries(), userParams(), 1);
    return true;
}

std::shared_ptr<qvs::TableViewCell> QVSLiveSendEnterController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    // The cell is returned even when liveAt finds no diary for the row; it is then simply not
    // refreshed.
    auto cell = QVSLiveSendEnterCell::dequeue(tableView, kCellId, this);
    if (auto live = liveAt(indexPath.row))
        cell->refreshCell(QVSMineLiveViewController::getSendBeanFrom(*live), indexPath.row);
    return cell;
}

double QVSLiveSendEnterController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                              const qvs::IndexPath& indexPath) {
    // The sizing cell answers with its constant 163 and ignores the diary, so a row without one
    // gets the same height.
    return _calHeightCell->calculateCellHeight(liveAt(indexPath.row), indexPath.row);
}

void QVSLiveSendEnterController::sendButtonOnClick() {
    // Unlike "记录新手术" of my diaries, this way asks for no login.
    if (auto& composer = DiaryListSupport::pendingScreens().newDiaryComposer)
        DiaryListSupport::pushOnRoot(*this, composer());
}
