/*
 * Runs a paged table: loads the first page, appends later ones, and shows a substitute view when
 * the list is empty or could not be fetched. viewDidLoad builds the views and starts the first
 * refresh; fetchNewData and fetchMoreData go through the subclass's requestPage and change the
 * rows in its callbacks. Between requests currentPage holds the next page to ask for, and hasNext
 * decides whether more is requested. Row taps leave through openRecord and openPerson, which use
 * the replaceable makers in openers().
 */
#include "UI/account/QVSMyPagedListController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountScreens.h"
#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

constexpr char kMyListBackground[] = "index_background.png";
constexpr double kMyListFailureTop = 158;

}  // namespace

// postPage is left empty here, so openRecord ignores post taps until a maker is assigned through
// openers().
QVSMyPagedListController::Openers QVSMyPagedListController::defaultOpeners() {
    Openers made;
    made.recordPage = [](int detailType, long aid, std::optional<long> cid) -> std::shared_ptr<qvs::ViewController> {
        auto page = std::make_shared<QVSLiveDetailViewController>();
        page->detailType = detailType;
        page->skipaid = aid;
        page->skipcid = cid;
        return page;
    };
    made.personPage = [](long kind, const std::shared_ptr<QVSPersonInfoBean>& person) -> std::shared_ptr<qvs::ViewController> {
        // Looked up at tap time, so a maker set later on the record page is picked up here too.
        auto& maker = QVSLiveDetailViewController::openers().personPage;
        return maker ? maker(kind, person) : nullptr;
    };
    return made;
}

QVSMyPagedListController::Openers& QVSMyPagedListController::openers() {
    // One instance serves the lists; assigning a member through the returned reference changes
    // what they open from then on.
    static Openers shared = defaultOpeners();
    return shared;
}

QVSMyPagedListController::QVSMyPagedListController(const char* title, long nodataType, double headerHeight)
    : nodataType_(nodataType), headerHeight_(headerHeight) {
    naviTitle = std::string(title);
}

QVSMyPagedListController::~QVSMyPagedListController() = default;

void QVSMyPagedListController::viewDidLoad() {
    // These fields and the back button are set before the base viewDidLoad so that they are in
    // place when it runs.
    topBtnType = TopButton;
    moreCellType = 1;
    auto back = std::make_shared<qvs::Button>(qvs::ButtonType::Custom, Rect{0, 0, 30, 30});
    back->setImage(qvs::Image::named("back.png"), qvs::ControlState::Normal);
    back->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    backBtn = back;

    QVSAutoFitTableViewController::viewDidLoad();
    addNavigationBar();
    if (navigationBar && navigationBar->backBtn()) navigationBar->backBtn()->setFrame({9, 27, 30, 30});

    // showStateView uses both state views directly, so they must exist before the first response
    // arrives.
    nodataView_ = std::make_shared<QVSNodataView>(view()->bounds(), nodataType_);
    failureLabel_ = std::make_shared<qvs::Label>(Rect{0, kMyListFailureTop, view()->bounds().width(), 20});
    failureLabel_->setTextAlignment(qvs::TextAlignment::Center);
    failureLabel_->setTextColor(qvs::Color::grayColor());
    failureLabel_->setFont(qvs::Font::systemFont(14));
    failureLabel_->setText(std::string(QVSDefaultErrorMessage));
    makeSizingCell();
    refreshTable(true);
}

void QVSMyPagedListController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, view()->bounds().width(), view()->bounds().height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(kMyListBackground)));
    _tableView->setEstimatedRowHeight(kEstimatedRowHeight);
    initTableHeaderView();
    view()->addSubview(_tableView);
}

void QVSMyPagedListController::initTableHeaderView() {
    // The gap exists only while there are rows. An existing header is kept, so repeated refreshes
    // do not rebuild it.
    if (_dataSource.empty()) {
        _tableView->setTableHeaderView(nullptr);
        return;
    }
    if (_tableView->tableHeaderView()) return;
    auto header = std::make_shared<qvs::View>(Rect{0, 0, _tableView->frame().width(), headerHeight_});
    header->setBackgroundColor(qvs::Color::clearColor());
    _tableView->setTableHeaderView(header);
}

bool QVSMyPagedListController::fetchNewData() {
    // A failed refresh leaves the old rows: the next page must follow them, not page 1.
    const long shown = currentPage;
    // Must be reset before params copies it. With pages 1 and 2 loaded it stood at 3: success
    // takes it from 1 to 2, failure puts 3 back.
    currentPage = 1;
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", currentPage}});
    // alive_ dies with the controller, so the callbacks test this weak reference before they touch
    // `this`.
    std::weak_ptr<int> alive = alive_;
    requestPage(
        params, true,
        [this, alive, params](long code, Rows rows) {
            if (!alive.lock()) return;
            // Read from the same JSON object that went out with the request, because the paging
            // answer comes back in it.
            hasNext = QVSBasicBiz::hasNextPage(*params);
            ++currentPage;
            clearData();
            for (auto& row : rows) _dataSource.push_back(std::move(row));
            _tableView->reloadData();
            // Comes after the rows are replaced, since the header depends on whether the list is
            // empty.
            initTableHeaderView();
            if (code == 0) resumeHeader();
            showStateView(false);
        },
        [this, alive, shown](long, const QVSNetworkError*) {
            if (!alive.lock()) return;
            currentPage = shown;
            resumeHeader();
            showStateView(true);
        });
    return true;
}

bool QVSMyPagedListController::fetchMoreData() {
    // With no further page, the footer's loading state is ended without a request.
    if (!hasNext) {
        resumeFooter();
        return true;
    }
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", currentPage}});
    std::weak_ptr<int> alive = alive_;
    requestPage(
        params, false,
        [this, alive, params](long, Rows rows) {
            if (!alive.lock()) return;
            // Advances on success only, so a page that failed is asked for again next time.
            ++currentPage;
            hasNext = QVSBasicBiz::hasNextPage(*params);
            // Taken before the rows are appended: with 20 rows shown and 10 arriving, insertCells
            // gets 20 as the first new index and 10 as the count.
            const long start = rowCount();
            const long added = static_cast<long>(rows.size());
            for (auto& row : rows) _dataSource.push_back(std::move(row));
            insertCells(start, added);
            resumeFooter();
        },
        [this, alive](long, const QVSNetworkError*) {
            if (alive.lock()) resumeFooter();
        });
    return true;
}

// Rows present: neither view. Empty after a success: the empty-list view. Empty after a failure:
// the failure label. The superview tests keep repeated calls from adding a view twice.
void QVSMyPagedListController::showStateView(bool failed) {
    const bool empty = _dataSource.empty();
    if (!empty || failed) {
        nodataView_->removeFromSuperview();
    } else if (!nodataView_->superview()) {
        _tableView->addSubview(nodataView_);
    }
    if (empty && failed) {
        if (!failureLabel_->superview()) _tableView->addSubview(failureLabel_);
    } else {
        failureLabel_->removeFromSuperview();
    }
}

long QVSMyPagedListController::rowOfCell(qvs::TableViewCell& cell) const {
    auto path = _tableView->indexPathForCell(cell);
    return path ? path->row : -1;
}

void QVSMyPagedListController::openRecord(bool post, int detailType, long aid, std::optional<long> cid) {
    auto& maker = post ? openers().postPage : openers().recordPage;
    if (!maker) return;
    if (auto screen = maker(detailType, aid, cid)) QVSAccountScreens::pushOnRoot(std::move(screen));
}

void QVSMyPagedListController::openPerson(const std::shared_ptr<QVSUserInfoBean>& user) {
    if (!user || !openers().personPage) return;
    auto person = std::make_shared<QVSPersonInfoBean>();
    // The person page takes a QVSPersonInfoBean, so a new one is filled from the row's user; a
    // missing account type is passed as 0.
    person->initWithUserInfoBean(*user);
    if (auto screen = openers().personPage(user->type.value_or(0), person))
        QVSAccountScreens::pushOnRoot(std::move(screen));
}
