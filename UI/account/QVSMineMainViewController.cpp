#include "UI/account/QVSMineMainViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountScreens.h"
#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSMineMainViewCell.h"
#include "UI/account/QVSMyFavoriteViewController.h"
#include "UI/account/QVSMyMessageViewController.h"
#include "UI/account/QVSMyReplyViewController.h"
#include "UI/account/QVSMyProfileViewController.h"
#include "UI/account/QVSOtherSettingsView.h"
#include "UI/account/QVSPersonPageViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMineMainViewCellBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

std::shared_ptr<QVSMineMainViewCellBean> mineRow(const char* title, const char* icon) {
    auto row = std::make_shared<QVSMineMainViewCellBean>();
    row->title = title;
    row->imgURL = icon;
    return row;
}

// A posted count as an integer; nothing when the object is not a number.
std::optional<int> mineCount(const nlohmann::json& object) {
    if (!object.is_number()) return std::nullopt;
    const long long count =
        object.is_number_float() ? static_cast<long long>(object.get<double>()) : object.get<long long>();
    return static_cast<int>(count);
}

enum MineSection : long { UserSection = 0, AccountSection = 1, ContentSection = 2, OtherSection = 3 };
constexpr long kMessageRow = 1;

}  // namespace

QVSMineMainViewController::QVSMineMainViewController() = default;

QVSMineMainViewController::~QVSMineMainViewController() {
    qvs::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVSMineMainViewController::viewDidLoad() {
    topBtnType = NoTopButton;
    view()->setClipsToBounds(true);
    naviTitle = kTitle;
    QVSAutoFitTableViewController::viewDidLoad();
    addNavigationBar();
    // A tab has nothing to go back to.
    if (navigationBar && navigationBar->backBtn()) navigationBar->backBtn()->setHidden(true);
    sectionView = std::make_shared<qvs::View>(Rect{0, 0, view()->frame().width(), kSectionHeight});
    sectionView->setBackgroundColor(qvs::Color::clearColor());
    makeRows();
    _tableView->reloadData();
    _calHeightCell = QVSMineMainViewCell::initUserTypeWithReuseIdentifier(kUserCellId);
    orignalTop = _tableView->contentInset().top;

    auto& center = qvs::NotificationCenter::defaultCenter();
    center.addObserver(QVSGETMESSAGECOUNTNOTIFICATION, [this](const qvs::Notification& n) { handleMessage(n); }, this);
    center.addObserver(QVSTABCLICKNOTIFICATION, [this](const qvs::Notification& n) { refreshUserData(n); }, this);
    center.addObserver(QVSCANCELMESSAGECOUNTNOTIFICATION, [this](const qvs::Notification&) { clearMessageCount(); },
                       this);
}

void QVSMineMainViewController::makeRows() {
    sec1DataSource = {mineRow("我的资料", "profile_icon.png"), mineRow("我的消息", "reply_icon.png")};
    messageRow()->messageNum = 0;
    sec2DataSource = {mineRow("我的变美记", "beauty_icon.png"), mineRow("我的帖子", "post_icon.png"),
                      mineRow("我喜欢的", "like_icon.png"), mineRow("我的回复", "comment_icon.png")};
    auto settings = mineRow("其他设置", "setting_icon.png");
    settings->isNeedUpdate = false;
    sec3DataSource = {mineRow("给Quvessa提意见", "feedback_icon.png"), settings};
}

std::shared_ptr<QVSMineMainViewCellBean> QVSMineMainViewController::messageRow() const {
    if (sec1DataSource.size() <= kMessageRow) return nullptr;
    const auto* row = std::any_cast<std::shared_ptr<QVSMineMainViewCellBean>>(&sec1DataSource[kMessageRow]);
    return row ? *row : nullptr;
}

void QVSMineMainViewController::initTableView() { _tableView = QVSAccountScreens::makeMenuTable(*view()); }

// ---- Appearance ----

void QVSMineMainViewController::viewWillAppear(bool animated) {
    QVSAutoFitTableViewController::viewWillAppear(animated);
    userInfoBean = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (userInfoBean)
        showSignedIn();
    else
        showSignedOut();
    _tableView->reloadData();
}

void QVSMineMainViewController::showSignedIn() {
    sec0DataSource = {userInfoBean};
    userType = userInfoBean->type.value_or(0);
    _tableView->setTableHeaderView(nullptr);
    hiddenNavigationBar(false);
    if (backgroundView) backgroundView->setHidden(false);
    _tableView->setContentInset({orignalTop, 0, kTabBarInset, 0});
    _tableView->setScrollEnabled(true);
}

void QVSMineMainViewController::showSignedOut() {
    // Nothing of the user who left stays for the next one: her unread count, her person record.
    clearMessageCount();
    personInfo.reset();
    if (!loginEnterView) {
        loginEnterView = std::make_shared<QVSMineLoginEnterView>(
            Rect{0, 0, _tableView->frame().width(), QVSMineLoginEnterView::kHeight});
        loginEnterView->loginButton->addTarget(this, [this](qvs::Control&) { loginButtonOnClick(); },
                                               qvs::ControlEvent::TouchUpInside);
    }
    _tableView->setTableHeaderView(nullptr);
    _tableView->setTableHeaderView(loginEnterView);
    hiddenNavigationBar(true);
    if (backgroundView) backgroundView->setHidden(true);
    _tableView->setContentInset({0, 0, 0, 0});
    _tableView->setContentOffset({0, 0});
    _tableView->setScrollEnabled(false);
}

bool QVSMineMainViewController::isSignedInLayout() const { return _tableView && !_tableView->tableHeaderView(); }

// ---- Rows ----

const std::vector<std::any>* QVSMineMainViewController::dataSourceFromSection(long section) const {
    switch (section) {
    case UserSection: return isSignedInLayout() ? &sec0DataSource : &sec3DataSource;
    case AccountSection: return &sec1DataSource;
    case ContentSection: return &sec2DataSource;
    case OtherSection: return &sec3DataSource;
    default: return nullptr;
    }
}

std::optional<long> QVSMineMainViewController::numberOfSectionsInTableView(qvs::TableView&) {
    return isSignedInLayout() ? 4 : 1;
}

long QVSMineMainViewController::numberOfRowsInSection(qvs::TableView&, long section) {
    const auto* rows = dataSourceFromSection(section);
    return rows ? static_cast<long>(rows->size()) : 0;
}

std::shared_ptr<qvs::TableViewCell> QVSMineMainViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    const bool userRow = isSignedInLayout() && indexPath.section == UserSection;
    auto cell = userRow ? QVSMineMainViewCell::initUserTypeWithReuseIdentifier(kUserCellId)
                        : QVSMineMainViewCell::initNormalTypeWithReuseIdentifier(kNormalCellId);
    const long rows = numberOfRowsInSection(tableView, indexPath.section);
    const bool first = indexPath.row == 0;
    const bool last = !first && indexPath.row == rows - 1;
    cell->isShowTopLine(first);
    cell->isShowUnderLine(last);
    if (userRow) giveDoctorPlace(*cell);
    const auto* source = dataSourceFromSection(indexPath.section);
    if (source && indexPath.row < static_cast<long>(source->size()))
        cell->refreshCell((*source)[indexPath.row], indexPath.row);
    return cell;
}

void QVSMineMainViewController::giveDoctorPlace(QVSMineMainViewCell& cell) const {
    // Only the record of the user shown counts: a record fetched for an earlier account must
    // not name another doctor's hospital.
    if (personInfo && userInfoBean && personInfo->userid == userInfoBean->userid)
        cell.setDoctorPlace(personInfo->hospitalName, personInfo->title);
    else
        cell.setDoctorPlace(std::nullopt, std::nullopt);
}

double QVSMineMainViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                                            const qvs::IndexPath& indexPath) {
    if (!isSignedInLayout() || indexPath.section != UserSection) return QVSMineMainViewCell::kNormalHeight;
    auto* sizing = dynamic_cast<QVSMineMainViewCell*>(_calHeightCell.get());
    if (sec0DataSource.empty() || !sizing) return 0;
    giveDoctorPlace(*sizing);
    (void)tableView;
    return sizing->calculateCellHeight(sec0DataSource.front(), indexPath.row);
}

std::optional<double> QVSMineMainViewController::heightForRowAtIndexPath(qvs::TableView& tableView,
                                                                        const qvs::IndexPath& indexPath) {
    return QVSAutoFitTableViewHeightForRowAtIndexPath(tableView, indexPath);
}

std::optional<double> QVSMineMainViewController::heightForHeaderInSection(qvs::TableView&, long) {
    return sectionView ? sectionView->frame().height() : kSectionHeight;
}

std::shared_ptr<qvs::View> QVSMineMainViewController::viewForHeaderInSection(qvs::TableView&, long) {
    return sectionView;
}

// ---- Selection ----

void QVSMineMainViewController::didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!isSignedInLayout()) {
        otherSettingSectionAction(indexPath.row);
        return;
    }
    static constexpr Target kContentTargets[] = {Target::Diaries, Target::Posts, Target::Likes, Target::Replies};
    switch (indexPath.section) {
    case UserSection: open(Target::PersonPage); break;
    case AccountSection:
        if (indexPath.row == 0) {
            open(Target::Profile);
        } else if (indexPath.row == kMessageRow) {
            open(Target::Messages);
            if (auto* cell = dynamic_cast<QVSMineMainViewCell*>(tableView.cellForRowAtIndexPath(indexPath))) {
                if (auto row = messageRow()) row->messageNum = 0;
                cell->setMessageCount(true, "");
                qvs::NotificationCenter::defaultCenter().post(QVSCANCELMESSAGECOUNTNOTIFICATION);
            }
        }
        break;
    case ContentSection:
        if (indexPath.row >= 0 && indexPath.row < 4) open(kContentTargets[indexPath.row]);
        break;
    case OtherSection: otherSettingSectionAction(indexPath.row); break;
    default: break;
    }
}

void QVSMineMainViewController::otherSettingSectionAction(long row) {
    if (row == 0)
        open(Target::Feedback);
    else if (row == 1)
        open(Target::Settings);
}

void QVSMineMainViewController::loginButtonOnClick() { open(Target::Login); }

void QVSMineMainViewController::open(Target target) { QVSAccountScreens::pushOnRoot(makeScreen(target)); }

std::shared_ptr<qvs::ViewController> QVSMineMainViewController::makeScreen(Target target) {
    switch (target) {
    case Target::Login: return std::make_shared<QVSLoginViewController>();
    case Target::Settings: return std::make_shared<QVSOtherSettingsView>();
    case Target::Diaries: return std::make_shared<QVSMineLiveViewController>();
    case Target::Profile: {
        auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
        if (!user) return nullptr;
        auto profile = std::make_shared<QVSMyProfileViewController>();
        profile->setType(user->type.value_or(0));
        return profile;
    }
    case Target::PersonPage: {
        // The signed-in user's own page.
        auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
        if (!user) return nullptr;
        auto person = std::make_shared<QVSPersonInfoBean>();
        person->initWithUserInfoBean(*user);
        return QVSPersonPageViewController::pageFor(user->type.value_or(QVSPersonPageViewController::User), person);
    }
    case Target::Messages: return std::make_shared<QVSMyMessageViewController>();
    case Target::Replies: return std::make_shared<QVSMyReplyViewController>();
    case Target::Likes: return std::make_shared<QVSMyFavoriteViewController>();
    case Target::Posts: {
        auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
        if (!user) return nullptr;
        auto posts = std::make_shared<QVSDisgussTabViewController>();
        posts->setType(QVSDisgussTabViewController::UserPosts);
        posts->setUserid(user->userid.value_or(0));
        return posts;
    }
    case Target::Feedback: {
        auto post = std::make_shared<QVSDiscussDetailViewController>();
        post->detailType = QVSDiscussDetailViewController::RecordIdOnly;
        post->skipaid = kFeedbackPostId;
        return post;
    }
    default: return nullptr;
    }
}

// ---- Notifications ----

void QVSMineMainViewController::handleMessage(const qvs::Notification& notification) {
    const std::optional<int> count = mineCount(notification.object);
    if (!count || *count == 0) return;
    // Counts come only while somebody is signed in; one for nobody has no row to go to.
    if (!QVSUserDataCenter::shareInstance().getCurrentUser()) return;
    auto row = messageRow();
    if (!row) return;
    // Kept on the model whether or not the row shows, so that it is drawn when it comes into
    // sight; a row on screen shows it at once.
    row->messageNum = *count;
    if (!isSignedInLayout()) return;
    if (auto* cell = dynamic_cast<QVSMineMainViewCell*>(_tableView->cellForRowAtIndexPath({AccountSection, kMessageRow})))
        cell->setMessageCount(false, std::to_string(*count));
}

void QVSMineMainViewController::clearMessageCount() {
    if (auto row = messageRow()) row->messageNum = 0;
}

void QVSMineMainViewController::refreshUserData(const qvs::Notification&) {
    if (!userInfoBean) return;
    userBiz = &QVSUserBiz::shareInstance();
    nlohmann::json params = nlohmann::json::object();
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (!user || !user->userid) return;
    params["userid"] = *user->userid;
    ++userInfoRequests;
    std::weak_ptr<int> alive = alive_;
    userBiz->requestUserInfo(
        params,
        [this, alive](long, const std::shared_ptr<QVSPersonInfoBean>& person) {
            if (alive.expired() || !person) return;
            saveUserInfo(person);
            userInfoBean = QVSUserDataCenter::shareInstance().getCurrentUser();
            if (userInfoBean) sec0DataSource = {userInfoBean};
            _tableView->reloadData();
        },
        [](long, const auto&) {});
}

void QVSMineMainViewController::saveUserInfo(const std::shared_ptr<QVSPersonInfoBean>& person) {
    auto current = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (!current) return;
    personInfo = person;
    QVSUserDataCenter::shareInstance().refreshUserInfo(person->change2UserInfoBean(*current));
}
