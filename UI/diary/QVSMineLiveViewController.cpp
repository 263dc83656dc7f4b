/*
 * Shows the loaded diaries as cards and turns each into the beans that the next screens take. Both
 * page fetches use the call built by myDiaries, and cells, heights and taps read the loaded rows
 * through liveAt. A tap on a card's button goes from the cell to its row, then to the diary, a
 * conversion and a screen factory from pendingScreens, whose page is pushed on the root. The
 * conversions are static and use no controller state.
 */
#include "UI/diary/QVSMineLiveViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/diary/DiaryListSupport.h"
#include "basicframework/DateExtension.h"
#include "basicframework/StringExtension.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSendBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

// Spaces alone count as blank here but as filled in mineLiveFilled: a title of spaces gives way to
// the item names, while a doctor name of spaces still counts as operation information.
bool mineLiveBlank(const std::optional<std::string>& text) {
    return !text || StringExtension::trim(*text).empty();
}

bool mineLiveFilled(const std::optional<std::string>& text) { return text && !text->empty(); }

bool mineLiveHasUrls(const QVSUrlList& urls) { return urls && !urls->empty(); }

}  // namespace

QVSMineLiveViewController::QVSMineLiveViewController() = default;
QVSMineLiveViewController::~QVSMineLiveViewController() = default;

// The order matters. userBiz is set first because myDiaries reads it for each request. Title,
// buttons and cell type are in place before the base loads and the bar is added, and the
// background goes in before both, so that views added later lie above it.
void QVSMineLiveViewController::viewDidLoad() {
    userBiz = &QVSUserBiz::shareInstance();
    naviTitle = std::string("我的变美记");
    moreCellType = QVSTableViewMoreCell::End;
    topBtnType = TopAndHomeButtonsRaised;
    backBtn = DiaryListSupport::makeBackButton(*this);
    rightView = DiaryListSupport::makeNewDiaryButton(*this, view()->bounds().width() - 89, [this] { sendClick(); });

    auto background = std::make_shared<qvs::View>(view()->bounds());
    background->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(kBackgroundPicture)));
    view()->addSubview(background);

    QVSDiaryPagedListController::viewDidLoad();
    addNavigationBar();
    // navigationBar is used without a check, so this has to follow addNavigationBar.
    navigationBar->backBtn()->setFrame({9, 27, 30, 30});

    nodataView_ = std::make_shared<QVSNodataView>(view()->bounds(), kNodataType);
    // This cell is kept only to measure: the row height method asks it without a null check, so it
    // must exist before the refresh below can bring in rows.
    _calHeightCell = std::make_shared<QVSLiveSendEnterCell>(qvs::TableViewCellStyle::Default, kCellId);
    refreshTable(true);
}

void QVSMineLiveViewController::viewWillAppear(bool animated) {
    QVSDiaryPagedListController::viewWillAppear(animated);
    if (rightView) rightView->setAlpha(1);
}

void QVSMineLiveViewController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, view()->bounds().width(), view()->bounds().height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    // The table fills the whole view; the inset lets the last card scroll 49 points clear of the
    // bottom edge.
    _tableView->setContentInset({0, 0, 49, 0});
    _tableView->setEstimatedRowHeight(kEstimatedCardHeight);
    _tableView->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(kBackgroundPicture)));
    view()->addSubview(_tableView);
}

// The returned call holds a copy of the userBiz pointer instead of this, so it doesn't touch the
// controller when it runs. The pointer is read when the call is built, which therefore has to
// happen after viewDidLoad has set it.
QVSDiaryPagedListController::ListCall QVSMineLiveViewController::myDiaries() const {
    QVSUserBiz* biz = userBiz;
    return [biz](QVSPagedParams params, long type, LiveListBlock success, QVSFailBlock fail) {
        biz->requestMyLike(std::move(params), type, std::move(success), std::move(fail));
    };
}

bool QVSMineLiveViewController::fetchNewData() {
    requestFirstPage(myDiaries(), nlohmann::json::object(), 0);
    return true;
}

// Next pages go out with type 1, the first page with type 0; neither adds parameters of its own.
bool QVSMineLiveViewController::fetchMoreData() {
    requestNextPage(myDiaries(), nlohmann::json::object(), 1);
    return true;
}

long QVSMineLiveViewController::numberOfRowsInSection(qvs::TableView&, long) { return rowCount(); }

std::shared_ptr<qvs::TableViewCell> QVSMineLiveViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = QVSLiveSendEnterCell::dequeue(tableView, kCellId, this);
    // A row without a loaded diary returns the dequeued cell without filling it.
    if (auto live = liveAt(indexPath.row)) cell->refreshCell(getSendBeanFrom(*live), indexPath.row);
    return cell;
}

double QVSMineLiveViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                             const qvs::IndexPath& indexPath) {
    return _calHeightCell->calculateCellHeight(liveAt(indexPath.row), indexPath.row);
}

void QVSMineLiveViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    auto live = liveAt(indexPath.row);
    if (!live) return;
    auto& seriePage = DiaryListSupport::pendingScreens().seriePage;
    // Without a registered series page the tap does nothing.
    if (!seriePage) return;
    DiaryListSupport::pushOnRoot(
        *this, seriePage(getSerieHeaderBean(*live), getSerieBeans(*live), live->items, 1, true));
}

// Gives -1 for a cell the table no longer places. Callers don't test the row itself but stop when
// liveAt finds no diary for it.
long QVSMineLiveViewController::rowOf(QVSLiveSendEnterCell& cell) const {
    auto path = _tableView->indexPathForCell(cell);
    return path ? path->row : -1;
}

// Shared by the left button and the alert's second button, so both open the composer with the same
// hand-over record.
void QVSMineLiveViewController::addRecordAt(long row) {
    auto live = liveAt(row);
    auto& composer = DiaryListSupport::pendingScreens().addRecordComposer;
    if (!live || !composer) return;
    DiaryListSupport::pushOnRoot(*this, composer(getPostBeanFromLiveBean(*live)));
}

void QVSMineLiveViewController::QVSLiveSendEnterCellLeftButtonOnClick(QVSLiveSendEnterCell& cell) {
    addRecordAt(rowOf(cell));
}

void QVSMineLiveViewController::QVSLiveSendEnterCellRightButtonOnClick(QVSLiveSendEnterCell& cell) {
    const long row = rowOf(cell);
    auto live = liveAt(row);
    if (!live) return;
    // A missing aid and an aid of 0 both mean that there is no record yet, as in getSerieBeans.
    // With a record this branch always returns, even when no editor is registered, so the alert
    // below appears only for diaries without one.
    if (live->aid.value_or(0) != 0) {
        if (auto& editor = DiaryListSupport::pendingScreens().operationInfoEditor)
            DiaryListSupport::pushOnRoot(*this, editor(getPostBeanFromLiveBean(*live)));
        return;
    }
    alert_ = std::make_shared<qvs::AlertView>("提示", "请先添加记录", this, std::string("取消"),
                                              std::vector<std::string>{"添加新记录"});
    // The answer arrives later and brings only the alert, so the tag carries the row to
    // alertViewClickedButtonAtIndex.
    alert_->setTag(row);
    alert_->show();
}

void QVSMineLiveViewController::alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) {
    if (buttonIndex == alert.firstOtherButtonIndex()) addRecordAt(alert.tag());
}

void QVSMineLiveViewController::sendClick() { DiaryListSupport::startNewDiary(*this); }

std::shared_ptr<QVSLiveSendBean> QVSMineLiveViewController::getSendBeanFrom(const QVSLiveBean& live) {
    auto send = std::make_shared<QVSLiveSendBean>();
    send->title = live.title;
    send->aid = live.aid;
    if (send->title) {
        // Keeps only what stands before the first "第": "双眼皮第3天" becomes "双眼皮". A title that starts
        // with it, such as "第3天", becomes empty and takes the item names below.
        const auto cut = send->title->find("第");
        if (cut != std::string::npos) send->title = send->title->substr(0, cut);
    }
    if (mineLiveBlank(send->title)) send->title = DiaryListSupport::joinedItemNames(live.items);
    // A card without an operation date reads as 0: it shows no date rather than 1970-01-01.
    if (live.operationTime.value_or(0) != 0) send->dateString = DiaryListSupport::operationDayText(*live.operationTime);
    // One photo from after the operation is enough to mark the card as having a record, and the
    // first one becomes its picture.
    if (mineLiveHasUrls(live.operationAfterUrls)) {
        send->imgURL = live.operationAfterUrls->front();
        send->isHasRecord = true;
    }
    // Any one of the three is enough: a doctor, a hospital or a photo from before the operation.
    send->isHasOperationInfo = mineLiveFilled(live.doctorName) || mineLiveFilled(live.hospitalName) ||
                               mineLiveHasUrls(live.operationBeforeUrls);
    send->liveNum = live.pageCount;
    send->isPrivate = live.isPrivate;
    send->privateNum = 0;
    return send;
}

std::shared_ptr<QVSLivePostBean> QVSMineLiveViewController::getPostBeanFromLiveBean(const QVSLiveBean& live) {
    auto post = std::make_shared<QVSLivePostBean>();
    // Runs before the assignments, so that the diary's values replace whatever it fills in. The
    // fields set under an if further down keep their earlier value when the diary has none.
    post->setHardCodeData();
    post->userInfoBean = live.userInfo;
    post->gid = live.gid.value_or(0);
    post->position = live.bodypostion;
    post->postTitle = live.title;
    post->isScert = live.isPrivate.value_or(0) != 0;
    post->painLevel = live.pain.value_or(0);
    post->aid = live.aid;
    post->releateItems = live.items;
    // Both beans are created even when the diary names no doctor or hospital, so the pointers are
    // never null in the result; the plain name strings are then empty.
    post->doctorBean = std::make_shared<QVSDoctorBean>();
    post->doctorBean->doctorId = live.doctorId;
    post->doctorBean->doctorName = live.doctorName;
    post->doctorName = live.doctorName.value_or("");
    post->hospitalBean = std::make_shared<QVSHospitalBean>();
    post->hospitalBean->hospitalId = live.hospitalId;
    post->hospitalBean->hospitalName = live.hospitalName;
    post->hospital = live.hospitalName.value_or("");
    // The cast drops any fraction of the price.
    if (live.price) post->price = static_cast<long>(*live.price);
    post->operationTime = live.operationTime ? DiaryListSupport::operationDayText(*live.operationTime) : std::string();
    if (live.content) post->content = live.content;
    if (live.operationAfterBigBeans) post->contentPics = live.operationAfterBigBeans;
    if (live.operationBeforeBigUrls) post->oprImgUrls = live.operationBeforeBigUrls;
    if (live.create_time) post->createTime = live.create_time;
    return post;
}

// Starts from the shared conversion and then adjusts it for one's own diaries: a diary without
// user information gets the signed-in user, and missing names become empty strings. The title is
// not cut at "第" as on the entry card; only a blank one is replaced.
std::shared_ptr<QVSLiveSerieHeadBean> QVSMineLiveViewController::getSerieHeaderBean(const QVSLiveBean& live) {
    auto head = DiaryListSupport::serieHeadFromLive(live);
    head->topItemName.reset();
    if (!head->userInfo) head->userInfo = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (mineLiveBlank(head->title)) head->title = DiaryListSupport::joinedItemNames(live.items);
    head->aid = live.aid.value_or(0);
    head->doctorName = live.doctorName.value_or("");
    head->hospitalName = live.hospitalName.value_or("");
    return head;
}

std::vector<std::shared_ptr<QVSLiveSerieBean>> QVSMineLiveViewController::getSerieBeans(const QVSLiveBean& live) {
    // The record is built only for a diary with a real aid; the head above is built either way,
    // with 0 for a missing one.
    if (live.aid.value_or(0) == 0) return {};
    auto record = DiaryListSupport::serieRecordFromLive(live);
    // A diary of one's own opens its series page by its head; the record needs no series fields.
    record->gid.reset();
    record->expandInfo.reset();
    record->summery.reset();
    return {record};
}
