/*
 * Runs a personal page as one table: a header, a facts row, a doctors section for hospitals only,
 * then diaries and posts. After loading its views it asks for the person's record, and once that
 * request ends, well or badly, it asks for both lists, each of which reloads the table as it
 * arrives. The page's kind decides how sections map to lists, while rows are turned back into
 * their records when tapped. A new avatar travels through upload, the server's record and a
 * profile update, and may wait for that record to load. Answers that come after the page is gone
 * are dropped by testing a weak copy of alive_.
 */
#include "UI/account/QVSPersonPageViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAvatarSource.h"
#include "UI/account/QVSDoctorListCell.h"
#include "UI/account/QVSMineDoctorsController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "basicframework/QVSSelectorTable.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSPicBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/TableView.h"

using nlohmann::json;
using qvs::Rect;

namespace {

// Unwraps one row's record. The pointer form of any_cast gives nullptr instead of throwing when
// the row holds another type, so asking a post row for a diary yields null, just like a missing
// list or a row out of range.
template <class Bean>
std::shared_ptr<Bean> beanAt(const std::vector<std::any>* list, long row) {
    if (!list || row < 0 || row >= static_cast<long>(list->size())) return nullptr;
    const auto* bean = std::any_cast<std::shared_ptr<Bean>>(&(*list)[static_cast<std::size_t>(row)]);
    return bean ? *bean : nullptr;
}

// Wraps each shared_ptr as it is, so the records are shared and not copied. beanAt finds them
// again only when asked for exactly the same Bean type, because std::any does not convert to a
// base class.
template <class Bean>
std::vector<std::any> anyList(const std::vector<std::shared_ptr<Bean>>& beans) {
    return std::vector<std::any>(beans.begin(), beans.end());
}

json levelDictionary(const QVSPersonInfoBean& bean) {
    return {{"shapeNum", bean.shapeNum.value_or(0)}, {"shape", bean.shape.value_or("")}};
}

}  // namespace

QVSPersonPageViewController::QVSPersonPageViewController(long type) : userType_(type) {}

// The header and the measuring cell are shared objects that another holder may keep longer than
// the page, so their pointers back to it are cut here.
QVSPersonPageViewController::~QVSPersonPageViewController() {
    if (headerView_) headerView_->delegate = nullptr;
    if (personCell_) personCell_->delgate = nullptr;
}

std::shared_ptr<QVSPersonPageViewController> QVSPersonPageViewController::pageFor(
    long type, std::shared_ptr<QVSPersonInfoBean> person) {
    // The page shares the caller's record rather than copying it. Defaults filled in later by
    // validatePersonInfoBean therefore show up in the caller's object too.
    auto page = std::make_shared<QVSPersonPageViewController>(type);
    page->setPersonInfoBean(std::move(person));
    return page;
}

// ---- Loading ----

void QVSPersonPageViewController::viewDidLoad() {
    view()->setBackgroundColor(qvs::Color::whiteColor());
    QVSTableViewController::viewDidLoad();

    // The page never adds its bar: this strip carries the back button over the header.
    topView_ = std::make_shared<qvs::ImageView>(Rect{0, 0, view()->frame().width(), QVSNavigationBar::barHeight()});
    topView_->setBackgroundColor(qvs::Color::clearColor());
    topView_->setUserInteractionEnabled(true);
    view()->addSubview(topView_);
    backButton_ = DiaryListSupport::makeBackButton(*this);
    backButton_->setFrame({9, 27, 30, 30});
    topView_->addSubview(backButton_);

    showPicHandler_ = std::make_unique<QVSShowPicAnimationHandler>();
    // Section strips test this table with expired(), so they hold it weakly and the page's own
    // pointer is what keeps it alive. The handler captures the bare page.
    selectors_ = std::make_shared<QVSSelectorTable>();
    selectors_->add(kCheckAllSelector, [this](const std::vector<json>& arguments) {
        // get<long> throws on a json value that is not a number, so a call with no argument or one
        // of another type is ignored.
        if (!arguments.empty() && arguments[0].is_number()) checkAllButtonHandler(arguments[0].get<long>());
    });
    // This cell is never handed to the table. It measures the facts row and holds its expanded
    // state, which the displayed cell copies.
    personCell_ = std::make_shared<QVSPersonInfoView>(qvs::TableViewCellStyle::Default, kPersonCellId, userType_);
    personCell_->delgate = this;
    // The diary and post cells made here serve only to measure heights; the rows on screen are
    // separate cells from the reuse queue.
    liveCell_ = std::make_shared<QVSLiveCell>(qvs::TableViewCellStyle::Default, kLiveCellId, QVSLiveCell::PersonCard);
    discussCell_ =
        std::make_shared<QVSDiscussCell>(qvs::TableViewCellStyle::Default, kDiscussCellId, QVSDiscussCell::PersonRow);
    // Other kinds leave doctorCell_ null, so each use of it must stay behind the same Hospital
    // check.
    if (userType_ == Hospital) {
        doctorCell_ = std::make_shared<QVSDoctorListCell>(qvs::TableViewCellStyle::Default, kDoctorCellId);
        doctorCell_->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    userBiz_ = &QVSUserBiz::shareInstance();
    avatarSource_ = std::make_shared<QVSAvatarSource>(*this, [this](const qvs::ImagePtr& image) { uploadAvatar(image); });
    // The request goes last because it dereferences userBiz_, and its answer writes to the table
    // and the header.
    fetchNewData();
}

void QVSPersonPageViewController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, view()->frame().width(), view()->frame().height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setEstimatedRowHeight(kEstimatedRowHeight);
    if (qvs::ImagePtr pattern = qvs::Image::named(kBackgroundPicture))
        _tableView->setBackgroundColor(qvs::Color::pattern(pattern));
    view()->addSubview(_tableView);
    initTableHeaderView();
}

void QVSPersonPageViewController::initTableHeaderView() {
    // A second call keeps the existing header, along with whatever it already shows.
    if (_tableView->tableHeaderView()) return;
    headerView_ = std::make_shared<QVSUserInfoHeaderView>(Rect{0, 0, view()->frame().width(), kHeaderHeight},
                                                          userType_, this);
    // A page without a record gets an empty one so that the header has something to draw.
    // Validation then sets its userid to 0, which fetchNewData reads as nobody to ask for.
    if (!personInfoBean) personInfoBean = std::make_shared<QVSPersonInfoBean>();
    validatePersonInfoBean(*personInfoBean);
    headerView_->refreshData(firstHeaderDictionary(*personInfoBean));
    _tableView->setTableHeaderView(headerView_);
}

void QVSPersonPageViewController::validatePersonInfoBean(QVSPersonInfoBean& bean) {
    // Both helpers fill only absent fields. A value that is present stays, even when it is 0 or an
    // empty string.
    auto number = [](std::optional<long>& field) { if (!field) field = 0; };
    auto text = [](std::optional<std::string>& field, const char* value) { if (!field) field = value; };
    number(bean.userid);
    number(bean.type);
    text(bean.name, "");
    text(bean.headurl, "");
    number(bean.approve);
    number(bean.sex);
    number(bean.age);
    text(bean.province, "");
    text(bean.city, "");
    number(bean.level);
    text(bean.personIntro, "    ");
    number(bean.doctorNum);
    number(bean.beautyNum);
    number(bean.articleNum);
    number(bean.regTime);
    text(bean.doctortime, "");
    number(bean.hospitalId);
    text(bean.hospitalName, "");
    text(bean.title, "");
    number(bean.caseNum);
    text(bean.hosipitalIntro, "    ");
    text(bean.hosiptitaltime, "");
    text(bean.hosipitalBuildTime, "");
    text(bean.hosipitalType, "");
    // Province and city can be dereferenced because they were filled above, so this must stay
    // after them. Two spaces join them: "Hubei" and "Wuhan" give "Hubei  Wuhan", and two missing
    // names leave just the spaces.
    bean.location = *bean.province + "  " + *bean.city;
}

// All four counters start at 0 even when the caller's record has figures, and only
// headerDictionary puts real ones in. The two shape fields are defaulted here, in the record
// itself, because validatePersonInfoBean does not cover them.
json QVSPersonPageViewController::firstHeaderDictionary(QVSPersonInfoBean& bean) {
    if (!bean.shape) bean.shape = "";
    if (!bean.shapeNum) bean.shapeNum = 0;
    return {{QVSUserInfoHeaderUrl, bean.headurl.value_or("")},
            {QVSUserInfoHeaderUsername, bean.name.value_or("")},
            {QVSUserInfoHeaderSex, bean.sex.value_or(0)},
            {QVSUserInfoHeaderIsSuperman, bean.approve.value_or(0)},
            {QVSUserInfoHeaderLevel, bean.level.value_or(0)},
            {QVSUserInfoHeaderGold, 0},
            {QVSUserInfoHeaderLive, 0},
            {QVSUserInfoHeaderDiscuss, 0},
            {QVSUserInfoHeaderDoctor, 0},
            {QVSUserInfoHeaderInfo, bean.personIntro.value_or("")},
            {QVSUserInfoHeaderLevelDic, levelDictionary(bean)}};
}

// Each kind sends only the keys its header needs, and the same counter can come from different
// fields: the diary counter is beautyNum for a user but caseNum for a doctor or a hospital. Fields
// are read with value_or because the server's record is not passed through validatePersonInfoBean.
std::optional<json> QVSPersonPageViewController::headerDictionary(QVSPersonInfoBean& bean, long type) {
    switch (type) {
    case User:
        if (!bean.shape) bean.shape = "";
        if (!bean.shapeNum) bean.shapeNum = 0;
        return json{{QVSUserInfoHeaderUrl, bean.headurl.value_or("")},
                    {QVSUserInfoHeaderUsername, bean.name.value_or("")},
                    {QVSUserInfoHeaderSex, bean.sex.value_or(0)},
                    {QVSUserInfoHeaderIsSuperman, bean.approve.value_or(0)},
                    {QVSUserInfoHeaderLevel, bean.level.value_or(0)},
                    {QVSUserInfoHeaderGold, bean.money.value_or(0)},
                    {QVSUserInfoHeaderLive, bean.beautyNum.value_or(0)},
                    {QVSUserInfoHeaderDiscuss, bean.articleNum.value_or(0)},
                    {QVSUserInfoHeaderLevelDic, levelDictionary(bean)}};
    // A doctor is marked as approved whatever the record's approve field says, and no level or
    // gold is sent.
    case Doctor:
        return json{{QVSUserInfoHeaderUrl, bean.headurl.value_or("")},
                    {QVSUserInfoHeaderUsername, bean.name.value_or("")},
                    {QVSUserInfoHeaderSex, bean.sex.value_or(0)},
                    {QVSUserInfoHeaderIsSuperman, true},
                    {QVSUserInfoHeaderLive, bean.caseNum.value_or(0)},
                    {QVSUserInfoHeaderDiscuss, bean.articleNum.value_or(0)},
                    {QVSUserInfoHeaderInfo, bean.personIntro.value_or("")}};
    // The introduction comes from hosipitalIntro rather than personIntro, and this is the one case
    // that fills the doctors counter. No sex is sent.
    case Hospital:
        return json{{QVSUserInfoHeaderUrl, bean.headurl.value_or("")},
                    {QVSUserInfoHeaderUsername, bean.name.value_or("")},
                    {QVSUserInfoHeaderIsSuperman, true},
                    {QVSUserInfoHeaderLive, bean.caseNum.value_or(0)},
                    {QVSUserInfoHeaderDiscuss, bean.articleNum.value_or(0)},
                    {QVSUserInfoHeaderInfo, bean.hosipitalIntro.value_or("")},
                    {QVSUserInfoHeaderDoctor, bean.doctorNum.value_or(0)}};
    // With no dictionary the callers skip the refresh, so the header keeps what it was showing.
    default: return std::nullopt;
    }
}

bool QVSPersonPageViewController::fetchNewData() {
    // A page opened without anybody's id has nothing to ask for.
    if (!personInfoBean || personInfoBean->userid.value_or(0) == 0) return false;
    params_ = std::make_shared<json>(json{{"userid", *personInfoBean->userid}});
    // The lists wait for the record request to end but not for it to succeed, so diaries and posts
    // can still appear when the record fails.
    requestRecord([this] { fetchLists(); });
    return true;
}

// Sets recordLoading_ for the time of the request, so that an avatar uploaded meanwhile waits for
// this answer instead of starting a second one. It reads the id from params_, so fetchNewData must
// have filled that first.
void QVSPersonPageViewController::requestRecord(std::function<void()> then) {
    recordLoading_ = true;
    // alive_ dies with the page, so an expired weak copy means that `this` must not be touched.
    // Each callback tests it before anything else.
    std::weak_ptr<int> alive = alive_;
    // The flag is cleared first, then a waiting avatar is sent, then the caller's step runs. On
    // success recordLoaded_ is already true by now, which lets the avatar go out; after a failure
    // with no earlier record the avatar is dropped.
    auto finished = [this, then] {
        recordLoading_ = false;
        sendWaitingAvatar();
        if (then) then();
    };
    userBiz_->requestUserInfo(
        json{{"userid", (*params_)["userid"]}},
        [this, alive, finished](long, const std::shared_ptr<QVSPersonInfoBean>& person) {
            if (alive.expired()) return;
            // An answer without a person changes nothing on the page but still reaches finished(),
            // otherwise the lists and a waiting avatar would never move on.
            if (person) {
                personInfoBean = person;
                recordLoaded_ = true;
                refillHeader();
                // The facts row exists only from here on: until the first record arrives section 0
                // has no rows, while the header already shows the caller's data.
                personDataSource_ = {person};
                _tableView->reloadData();
            }
            finished();
        },
        [alive, finished](long, const QVSNetworkError*) {
            if (!alive.expired()) finished();
        });
}

void QVSPersonPageViewController::refillHeader() {
    if (!personInfoBean || !headerView_) return;
    // The look follows the kind in the record, not the kind the page was opened with. A record
    // with no type counts as 0, which matches no case and leaves the header alone.
    if (auto dic = headerDictionary(*personInfoBean, personInfoBean->type.value_or(0))) headerView_->refreshData(*dic);
}

void QVSPersonPageViewController::fetchLists() {
    // The lists start at page 1 as every paged list does; the server has no page 0.
    (*params_)["page"] = kListPage;
    std::weak_ptr<int> alive = alive_;
    // The two requests are independent and may answer in either order. Each fills its own list and
    // reloads, and a failure leaves that list as it was.
    userBiz_->requestUserLive(
        params_, 0,
        [this, alive](long, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
            if (alive.expired()) return;
            liveDataSources_ = anyList(lives);
            _tableView->reloadData();
        },
        [](long, const QVSNetworkError*) {});
    userBiz_->requestUserDiscuss(
        params_, 0,
        [this, alive](long, const std::vector<std::shared_ptr<QVSDiscussBean>>& posts) {
            if (alive.expired()) return;
            discussDataSources_ = anyList(posts);
            _tableView->reloadData();
        },
        [](long, const QVSNetworkError*) {});
}

// ---- Table ----

const std::vector<std::any>* QVSPersonPageViewController::dataSoruceFromSection(long section) const {
    // A hospital has the doctors section at 1, which moves diaries from 1 to 2 and posts from 2 to
    // 3. liveSection(), discussSection() and the section count repeat this numbering and must
    // change together with it.
    if (userType_ == Hospital) {
        switch (section) {
        case 0: return &personDataSource_;
        case 1: return &doctorDataSources_;
        case 2: return &liveDataSources_;
        case 3: return &discussDataSources_;
        default: return nullptr;
        }
    }
    switch (section) {
    case 0: return &personDataSource_;
    case 1: return &liveDataSources_;
    case 2: return &discussDataSources_;
    default: return nullptr;
    }
}

std::optional<long> QVSPersonPageViewController::numberOfSectionsInTableView(qvs::TableView&) {
    return userType_ == Hospital ? 4 : 3;
}

long QVSPersonPageViewController::numberOfRowsInSection(qvs::TableView&, long section) {
    const auto* list = dataSoruceFromSection(section);
    return list ? static_cast<long>(list->size()) : 0;
}

std::shared_ptr<qvs::TableViewCell> QVSPersonPageViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    const long section = indexPath.section;
    const long row = indexPath.row;
    const auto* list = dataSoruceFromSection(section);
    if (section == 0) {
        auto cell = std::dynamic_pointer_cast<QVSPersonInfoView>(tableView.dequeueReusableCell(kPersonCellId));
        if (!cell) {
            cell = std::make_shared<QVSPersonInfoView>(qvs::TableViewCellStyle::Default, kPersonCellId, userType_);
            cell->delgate = this;
            cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        }
        // Copies the expanded state from the measuring cell, so a new or reused cell is drawn in
        // the same state its height was computed for.
        cell->setExpand(personCell_->isExpand());
        cell->refreshCell(beanAt<QVSPersonInfoBean>(list, row), row);
        return cell;
    }
    if (userType_ == Hospital && section == 1) {
        // There is a single doctors cell, used both for display and for measuring, so its strip is
        // simply wired again each time.
        doctorCell_->cellHeader()->receiver = selectors_;
        doctorCell_->cellHeader()->buttonDidOnClick = kCheckAllSelector;
        return doctorCell_;
    }
    if (section == liveSection()) {
        auto cell = std::dynamic_pointer_cast<QVSLiveCell>(tableView.dequeueReusableCell(kLiveCellId));
        if (!cell) {
            cell = std::make_shared<QVSLiveCell>(qvs::TableViewCellStyle::Default, kLiveCellId, QVSLiveCell::PersonCard);
            cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        }
        cell->delegate = this;
        // expired() is true both for a strip that was never wired and for one whose table is gone.
        // A strip with a live receiver keeps it.
        if (cell->cellHeader && cell->cellHeader->receiver.expired()) {
            cell->cellHeader->receiver = selectors_;
            cell->cellHeader->buttonDidOnClick = kCheckAllSelector;
        }
        cell->refreshCell(beanAt<QVSLiveBean>(list, row), row);
        return cell;
    }
    // Whatever section is left is treated as posts: 3 on a hospital's page, 2 on the others.
    auto cell = std::dynamic_pointer_cast<QVSDiscussCell>(tableView.dequeueReusableCell(kDiscussCellId));
    if (!cell) {
        cell = std::make_shared<QVSDiscussCell>(qvs::TableViewCellStyle::Default, kDiscussCellId, QVSDiscussCell::PersonRow);
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    cell->delegate = this;
    if (cell->cellHeader && cell->cellHeader->receiver.expired()) {
        cell->cellHeader->receiver = selectors_;
        cell->cellHeader->buttonDidOnClick = kCheckAllSelector;
    }
    cell->refreshCell(beanAt<QVSDiscussBean>(list, row), row);
    return cell;
}

double QVSPersonPageViewController::QVSTableViewHeightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    const long section = indexPath.section;
    const long row = indexPath.row;
    const auto* list = dataSoruceFromSection(section);
    // A row the list no longer has, or an unknown section, gets height 0 instead of reading past
    // the end.
    if (!list || list->empty() || row >= static_cast<long>(list->size())) return 0;
    if (section == 0) return personCell_->calculateCellHeight((*list)[static_cast<std::size_t>(row)], row);
    if (userType_ == Hospital && section == 1) return doctorCell_->calculateCellHeight((*list)[static_cast<std::size_t>(row)], row);
    if (section == liveSection()) return liveCell_->calculateCellHeight((*list)[static_cast<std::size_t>(row)], row);
    return discussCell_->calculateCellHeight((*list)[static_cast<std::size_t>(row)], row);
}

// Heights are measured anew on every request: the page keeps no cache.
std::optional<double> QVSPersonPageViewController::heightForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) {
    return QVSTableViewHeightForRowAtIndexPath(tableView, indexPath);
}

void QVSPersonPageViewController::didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto* cell = tableView.cellForRowAtIndexPath(indexPath);
    if (!cell) return;
    // A tap on the row itself is passed on as a cell click of type -1, so both ways of opening
    // share one path. Taps on the facts row and the doctors section do nothing.
    if (indexPath.section == liveSection()) {
        if (auto* live = dynamic_cast<QVSLiveCell*>(cell)) QVSLiveCellClick(*live, -1, std::string());
    } else if (indexPath.section == discussSection()) {
        if (auto* post = dynamic_cast<QVSDiscussCell*>(cell)) QVSDiscussCellClick(*post, -1, std::string());
    }
}

void QVSPersonPageViewController::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    QVSTableViewController::scrollViewDidScroll(scrollView);
    qvs::Point offset = scrollView.contentOffset();
    // Pulling to -80 is set back to -60. The local offset is corrected too, so the test below
    // works with the position really shown.
    if (offset.y < -kPullLimit) {
        offset.y = -kPullLimit;
        scrollView.setContentOffset(offset);
    }
    if (!topView_ || !headerView_) return;
    // The switch comes when only a bar's height of the header is left on screen. A header of 240
    // with a bar of 64, for instance, would switch at an offset of 176.
    if (offset.y >= kHeaderHeight - QVSNavigationBar::barHeight()) {
        // Drawn once when the header goes under the strip, kept while it stays there.
        if (!clipShown_) topView_->setImage(headerView_->getBackgroundClipImage());
        clipShown_ = true;
    } else if (clipShown_) {
        topView_->setImage(nullptr);
        clipShown_ = false;
    }
}

// The record is looked up from the cell's present position, so reused cells need not remember
// theirs. A cell outside the table gives null, and so does one in a section of another record
// type.
std::shared_ptr<QVSLiveBean> QVSPersonPageViewController::liveOf(qvs::TableViewCell& cell) const {
    auto path = _tableView->indexPathForCell(cell);
    return path ? beanAt<QVSLiveBean>(dataSoruceFromSection(path->section), path->row) : nullptr;
}

std::shared_ptr<QVSDiscussBean> QVSPersonPageViewController::discussOf(qvs::TableViewCell& cell) const {
    auto path = _tableView->indexPathForCell(cell);
    return path ? beanAt<QVSDiscussBean>(dataSoruceFromSection(path->section), path->row) : nullptr;
}

// ---- Opening ----

void QVSPersonPageViewController::push(std::shared_ptr<qvs::ViewController> screen) {
    if (screen) DiaryListSupport::pushOnRoot(*this, std::move(screen));
}

void QVSPersonPageViewController::checkAllButtonHandler(long index) {
    const long userid = personInfoBean ? personInfoBean->userid.value_or(0) : 0;
    // Index 2 means doctors only on a hospital's page. On a user's or doctor's page it falls
    // through to the next branch and opens the diaries, as index 0 does.
    if (index == 2 && userType_ == Hospital) {
        // The doctors counter opens the doctors the hospital's record lists.
        auto doctors = std::make_shared<QVSMineDoctorsController>();
        if (personInfoBean && personInfoBean->doctors) doctors->setDoctors(*personInfoBean->doctors);
        push(doctors);
    } else if (index == 0 || index == 2) {
        auto lives = std::make_shared<QVSLiveViewController>();
        lives->setLiveControllerType(QVSLiveViewController::UserDiaries);
        lives->setUserid(userid);
        push(lives);
    } else if (index == 1) {
        auto posts = std::make_shared<QVSDisgussTabViewController>();
        posts->setType(QVSDisgussTabViewController::UserPosts);
        posts->setUserid(userid);
        push(posts);
    }
}

void QVSPersonPageViewController::openSerie(const std::shared_ptr<QVSLiveBean>& live) {
    if (!live) return;
    auto serie = std::make_shared<QVSLiveSerieViewController>();
    // The series screen is given a head and one record, both built from the card's own data, so
    // nothing is requested here before it opens.
    serie->headerBean = DiaryListSupport::serieHeadFromLive(*live);
    serie->serieBeans = {DiaryListSupport::serieRecordFromLive(*live)};
    serie->relatedItems = live->items;
    push(serie);
}

void QVSPersonPageViewController::openPost(const std::shared_ptr<QVSDiscussBean>& post) {
    if (!post) return;
    auto page = std::make_shared<QVSDiscussDetailViewController>();
    page->setDiscussBean(post);
    push(page);
}

void QVSPersonPageViewController::openLink(const std::optional<std::string>& link) {
    auto web = std::make_shared<QVSWebViewController>();
    web->urlString = link.value_or("");
    push(web);
}

// ---- Header and facts row ----

void QVSPersonPageViewController::QVSUserInfoHeaderViewLabelClick(long index) { checkAllButtonHandler(index); }

bool QVSPersonPageViewController::isOwnPage() const {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    // Both ids must be present before they are compared, because two empty optionals would count
    // as equal and make a stranger's page look like one's own.
    return user && personInfoBean && user->userid && personInfoBean->userid &&
           *user->userid == *personInfoBean->userid;
}

void QVSPersonPageViewController::QVSUserInfoHeaderViewUserHeaderClick(const qvs::ImagePtr&) {
    if (!isOwnPage() || !avatarSource_) return;
    avatarSource_->popUploadHeaderActionSheet(*view());
}

void QVSPersonPageViewController::QVSPersonInfoViewExpandBtnClick(bool expanded) {
    // The state must change before the reload, since the reloaded row takes both its height and
    // its look from personCell_.
    personCell_->setExpand(expanded);
    _tableView->reloadRowsAtIndexPaths({{0, 0}}, qvs::TableViewRowAnimation::Fade);
}

// ---- Rows ----

void QVSPersonPageViewController::QVSLiveCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                                      const QVSImageViews& imageViews, int index) {
    const std::vector<std::string> small = smallurls ? *smallurls : std::vector<std::string>();
    const std::vector<std::string> big = bigurls ? *bigurls : std::vector<std::string>();
    showPicHandler_->showPicWithAnimation(imageViews, index, big, small);
}

void QVSPersonPageViewController::QVSLiveCellButtonOnClick(QVSLiveCell& cell, long button) {
    // Button 0 does nothing here; any other button opens the diary just as a tap on its row does.
    if (button != 0) QVSLiveCellClick(cell, -1, std::string());
}

void QVSPersonPageViewController::QVSLiveCellClick(QVSLiveCell& cell, long type, const std::optional<std::string>& link) {
    // Type -1 stands for the whole card and 0 for a link inside it. Other types are ignored.
    if (type == -1)
        openSerie(liveOf(cell));
    else if (type == 0)
        openLink(link);
}

void QVSPersonPageViewController::QVSLiveCellLike(QVSLiveCell& cell, bool status) {
    auto live = liveOf(cell);
    // A like needs the diary's aid. The flag becomes 1 or 0 here, whereas a post's status is
    // already a number and is passed on unchanged.
    if (live && live->aid) setLikeStatus(*live->aid, status ? 1 : 0);
}

void QVSPersonPageViewController::QVSDiscussCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                                         const QVSImageViews& imageViews, int index) {
    const std::vector<std::string> small = smallurls ? *smallurls : std::vector<std::string>();
    const std::vector<std::string> big = bigurls ? *bigurls : std::vector<std::string>();
    showPicHandler_->showPicWithAnimation(imageViews, index, big, small);
}

void QVSPersonPageViewController::QVSDiscussCellButtonClick(QVSDiscussCell& cell, long button) {
    if (button != 0) QVSDiscussCellClick(cell, -1, std::string());
}

void QVSPersonPageViewController::QVSDiscussCellClick(QVSDiscussCell& cell, long type,
                                                      const std::optional<std::string>& link) {
    if (type == -1)
        openPost(discussOf(cell));
    else if (type == 0)
        openLink(link);
}

void QVSPersonPageViewController::QVSDiscussCellLike(QVSDiscussCell& cell, long status) {
    auto post = discussOf(cell);
    if (post && post->aid) setLikeStatus(*post->aid, status);
}

// ---- Avatar ----

void QVSPersonPageViewController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    if (avatarSource_) avatarSource_->actionSheetClickedButtonAtIndex(sheet, buttonIndex);
}

void QVSPersonPageViewController::finishSelectedImages(const QVSPickerImages& images) {
    if (avatarSource_) avatarSource_->finishSelectedImages(images);
}

const std::shared_ptr<QVSNavigationController>& QVSPersonPageViewController::pickerNavi() const {
    // The method returns a reference, so the empty pointer has to be a static; a local one would
    // be gone before the caller could read it.
    static const std::shared_ptr<QVSNavigationController> kNone;
    return avatarSource_ ? avatarSource_->pickerNavi() : kNone;
}

const std::shared_ptr<KrelImageCropViewController>& QVSPersonPageViewController::cropViewController() const {
    static const std::shared_ptr<KrelImageCropViewController> kNone;
    return avatarSource_ ? avatarSource_->cropViewController() : kNone;
}

void QVSPersonPageViewController::uploadAvatar(const qvs::ImagePtr& image) {
    if (!image || !personInfoBean) return;
    if (!photoBiz_) photoBiz_ = &QVSPhotoBiz::shareInstance();
    // The task starts with the upload and must be ended on every way out: a failed upload, an
    // answer without an address, a missing record, or the end of the profile update.
    avatarSent_ = qvs::BackgroundTask::begin();
    std::weak_ptr<int> alive = alive_;
    photoBiz_->uploadPhoto(
        image,
        [this, alive](long, const std::shared_ptr<QVSPicBean>& pic) {
            if (alive.expired()) return;
            if (!pic || !pic->picurl) {
                avatarSent_.end();
                return;
            }
            // The update carries the whole record: it goes only over the server's own record,
            // never over the few fields the page was opened with.
            waitingAvatar_ = *pic->picurl;
            // Three cases follow. With the record loaded the avatar goes out at once; with a
            // record request under way it waits for finished() to send it; with neither, a request
            // is started here.
            if (recordLoaded_) {
                sendWaitingAvatar();
            } else if (!recordLoading_) {
                qvs::BackgroundTask::Scope queued(avatarSent_);  // a read of the avatar's own
                // No follow-up step is passed, so this read does not ask for the lists again.
                requestRecord(nullptr);
            }
        },
        [this, alive](long, const QVSNetworkError*) {
            if (!alive.expired()) avatarSent_.end();
        });
}

void QVSPersonPageViewController::sendWaitingAvatar() {
    if (!waitingAvatar_) return;
    const std::string address = *waitingAvatar_;
    // Cleared before anything is sent, because each finished record request comes through here and
    // would otherwise send the same address again.
    waitingAvatar_.reset();
    // Without the record nothing is sent; the failed request has said why.
    if (!recordLoaded_ || !personInfoBean) {
        avatarSent_.end();
        return;
    }
    const std::string oldAddress = personInfoBean->headurl.value_or("");
    // The update dictionary is built from this record, so the new address must be in place before
    // updateProfile runs. The old one is kept for a refusal.
    personInfoBean->headurl = address;
    updateProfile(oldAddress);
}

void QVSPersonPageViewController::updateProfile(const std::string& oldAddress) {
    std::weak_ptr<int> alive = alive_;
    auto done = [this, alive](long) {
        if (alive.expired()) return;
        avatarSent_.end();
        // The header takes the new address only once the server has accepted it, and by the page's
        // kind, the same one that chose the update request.
        if (auto dic = headerDictionary(*personInfoBean, userType_)) headerView_->refreshData(*dic);
        saveUserInfo();
    };
    // The server keeps the old address when it refuses: so does the page.
    auto failed = [this, alive, oldAddress](long, const QVSNetworkError*) {
        if (alive.expired()) return;
        avatarSent_.end();
        // Restoring the field is enough, since this update has not yet drawn the new address in
        // the header.
        personInfoBean->headurl = oldAddress;
    };
    switch (userType_) {
    case User: userBiz_->requestPersonInfoUpdate(personInfoBean->getUserDic(), done, failed); break;
    case Doctor: userBiz_->requestDoctorInfoUpdate(personInfoBean->getDoctorDic(), done, failed); break;
    case Hospital: userBiz_->requestHospitalInfoUpdate(personInfoBean->getHospitalDic(), done, failed); break;
    // An unknown kind sends no request, so no answer would ever end the task; it ends here.
    default: avatarSent_.end(); break;
    }
}

// Carries the accepted change over to the signed-in user's stored data. It relies on the page
// being that user's own, which is checked when the avatar is tapped, and does nothing if nobody is
// signed in.
void QVSPersonPageViewController::saveUserInfo() {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (!user || !personInfoBean) return;
    QVSUserDataCenter::shareInstance().refreshUserInfo(personInfoBean->change2UserInfoBean(*user));
}
