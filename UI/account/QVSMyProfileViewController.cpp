/*
 * Turns one profile record into labelled table rows and routes edits back through an update queue.
 * The answer to the request stores the record in personBean_; fillRows() derives the rows from it,
 * and the table callbacks read only those rows. Tapping a row finds its editor by the label, and
 * the editor's answer comes back through a delegate method or a sheet's onPick to commitChange(),
 * which changes the record and rebuilds the rows. The account kind must be set before the view
 * loads, since it decides the sheets built there. Answers that may come late test alive_ before
 * touching the screen.
 */
#include "UI/account/QVSMyProfileViewController.h"

#include <cstdio>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSAvatarSource.h"
#include "UI/account/QVSProfileUpdateQueue.h"
#include "UI/account/QVSBirthDateSheet.h"
#include "UI/account/QVSFoundingDateSheet.h"
#include "UI/account/QVSMineDoctorsController.h"
#include "UI/account/QVSPlacePickerSheet.h"
#include "UI/account/QVSSpanPickerSheet.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSPicBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Layer.h"

using nlohmann::json;
using qvs::IndexPath;
using qvs::Rect;

namespace {

constexpr std::uint32_t kProfileSelectedColor = 0xf5f5f5;
constexpr double kProfileFadeDuration = 0.3;
// Rows per section by account kind; the tables decide, not the arrays.
constexpr long kProfileRowCounts[4][4] = {{0, 0, 0, 0}, {5, 2, 1, 1}, {7, 1, 1, 1}, {6, 2, 1, 1}};

// The label doubles as the row's identity: rowForKey() and didSelectRowAtIndexPath() compare it
// literally, and the commits pass the same text as their key. A label changed here must change
// there too.
json profileRow(const char* key, const std::string& value) { return json{{"key", key}, {"value", value}}; }

// A missing list gives an empty array and null entries are skipped, so the cell gets an array in
// either case. The ids and names are copied, so a later change of the list shows only after
// fillRows() has run again.
json profileItems(const QVSItemList& items) {
    json list = json::array();
    if (items)
        for (const auto& item : *items)
            if (item) list.push_back(json{{"itemId", item->itemId}, {"itemName", item->itemName}});
    return list;
}

json profileItemRow(const char* key, const QVSItemList& items) { return json{{"key", key}, {"value", profileItems(items)}}; }

// A missing text and an empty one become the same row value; the difference survives only in the
// record.
std::string profileText(const std::optional<std::string>& text) { return text.value_or(""); }

// The field holds the birth date in seconds, not a number of years; the years are worked out each
// time the rows are built. A missing date counts as 0, so the age is then reckoned from 1970. An
// int takes at most 11 characters and the suffix 3 bytes in UTF-8, so 32 bytes are enough.
std::string profileAge(const std::optional<long>& age) {
    char text[32];
    std::snprintf(text, sizeof text, "%d岁", DateExtension::getAge(qvs::dateFromSeconds(static_cast<double>(age.value_or(0)))));
    return text;
}

// A missing sex is handed to the converter as 0, which is neither of the values 1 and 2 that the
// action sheet writes.
std::string profileSex(const std::optional<long>& sex) { return QVSTypeConverter::getSex(static_cast<int>(sex.value_or(0))); }

}  // namespace

QVSMyProfileViewController::QVSMyProfileViewController() = default;

// Takes this screen's address out of the objects that may live on after it. The table, the sheets
// and the queue are shared, so another owner can keep them, and a callback left in place would
// then run on a destroyed screen.
QVSMyProfileViewController::~QVSMyProfileViewController() {
    if (profileTableView_) {
        profileTableView_->setDataSource(nullptr);
        profileTableView_->setDelegate(nullptr);
    }
    // This cell is also the one the table shows for the introduction, so the table can still hold
    // it after the member is gone.
    if (calculateExpandCell_) calculateExpandCell_->delegate = nullptr;
    if (sheet_) sheet_->setDelegate(nullptr);
    // The sheets live in the view, which may outlast this screen for a moment.
    if (birthDateSheet_) birthDateSheet_->onPick = nullptr;
    if (spanSheet_) spanSheet_->onPick = nullptr;
    if (foundingSheet_) foundingSheet_->onPick = nullptr;
    if (placeSheet_) placeSheet_->onPick = nullptr;
    if (titleSheet_) titleSheet_->onPick = nullptr;
    // Changes still on their way go on without the screen.
    if (updates_) updates_->onRefused = nullptr;
}

std::string QVSMyProfileViewController::registrationText(const std::optional<long>& regTime) {
    // A record without a registration time has none to show, not the first day of 1970.
    if (!regTime || *regTime <= 0) return "";
    return DateExtension::stringWithDateFormat(qvs::dateFromSeconds(static_cast<double>(*regTime)), "yyyy-MM-dd");
}

// The title and the back button are set before the base class loads and before addNavigationBar()
// runs. Subviews are added from back to front: the table, then the dimming view, then the sheets.
void QVSMyProfileViewController::viewDidLoad() {
    naviTitle = kTitle;
    auto back = QVSAccountForm::makeBackButton();
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = back;
    QVSBasicViewController::viewDidLoad();

    // Must come before requestUserInfo(), which dereferences this pointer, as does updates() later
    // on. The request goes out before the table exists; refreshRows() allows for that by testing
    // the table for null.
    userBiz_ = &QVSUserBiz::shareInstance();
    requestUserInfo();

    profileTableView_ = std::make_shared<qvs::TableView>(Rect{0, 0, view()->frame().width(), view()->frame().height()});
    profileTableView_->setDataSource(this);
    profileTableView_->setDelegate(this);
    profileTableView_->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    profileTableView_->setContentInset({0, 0, kBottomInset, 0});
    if (qvs::ImagePtr pattern = qvs::Image::named(kBackgroundPicture))
        profileTableView_->setBackgroundColor(qvs::Color::pattern(pattern));
    view()->addSubview(profileTableView_);

    addNavigationBar();
    if (navigationBar && navigationBar->backBtn()) navigationBar->backBtn()->setFrame({9, 27, 30, 30});

    using Cell = QVSMyProfileTableViewCell;
    // These cells serve heightForRowAtIndexPath() as measures. The first three are not handed to
    // the table; the last, for the introduction, is also the visible cell, which is why it alone
    // gets a delegate.
    calculateNormalCell_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "normalCell", Cell::Text);
    calculateItemCell1_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "itme1Cell", Cell::Items);
    calculateItemCell2_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "item2Cell", Cell::Items);
    calculateExpandCell_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "expandCell", Cell::Introduction);
    calculateExpandCell_->delegate = this;

    // Added after the table and before the sheets, so it darkens the list but not the sheet in
    // front. It starts fully transparent and lets touches through, so the list can be used while
    // no sheet is up.
    pickerBackgroudView_ = std::make_shared<qvs::View>(view()->bounds());
    pickerBackgroudView_->setBackgroundColor(qvs::Color::blackColor());
    pickerBackgroudView_->setAlpha(0);
    pickerBackgroudView_->setUserInteractionEnabled(false);
    view()->addSubview(pickerBackgroudView_);

    buildSheets();
    avatarSource_ = std::make_shared<QVSAvatarSource>(*this, [this](const qvs::ImagePtr& image) { uploadAvatar(image); });
}

// Needs pickerBackgroudView_ to exist already, so viewDidLoad() creates that view before it calls
// buildSheets().
void QVSMyProfileViewController::addSheet(const std::shared_ptr<QVSProfilePickerSheet>& sheet) {
    sheet->setDimmingView(pickerBackgroudView_);
    view()->addSubview(sheet);
}

// Runs once, while the view loads, and picks the sheets by type_: a doctor gets span, title and
// place; a hospital gets those and the founding date; an ordinary user gets only the place. A
// sheet that is not built stays null, and didSelectRowAtIndexPath() tests for that before showing
// it.
void QVSMyProfileViewController::buildSheets() {
    // 0 stands for a year that was not set, so a value given through setCurrentYear() before
    // loading is kept.
    if (currentYear_ == 0) currentYear_ = DateExtension::year(DateExtension::now());
    const Rect bounds = view()->bounds();
    auto& catalogue = QVSProjectItemBiz::shareInstance();
    if (type_ == Doctor || type_ == Hospital) {
        spanSheet_ = std::make_shared<QVSSpanPickerSheet>(
            bounds, type_ == Doctor ? QVSSpanPickerSheet::Kind::PracticeYears : QVSSpanPickerSheet::Kind::OpeningHours,
            currentYear_);
        spanSheet_->onPick = [this](const std::string& text) { pickSpan(text); };
        addSheet(spanSheet_);
        titleSheet_ = std::make_shared<QVSTitlePickerSheet>(
            bounds, type_ == Doctor ? catalogue.getDoctorTitles() : catalogue.getHospitalTypes());
        titleSheet_->onPick = [this](const std::string& title) { pickTitle(title); };
        addSheet(titleSheet_);
    }
    if (type_ == Hospital) {
        foundingSheet_ = std::make_shared<QVSFoundingDateSheet>(bounds, currentYear_);
        foundingSheet_->onPick = [this](const std::string& text) {
            commitText("成立时间", &QVSPersonInfoBean::hosipitalBuildTime, text);
        };
        addSheet(foundingSheet_);
    }
    placeSheet_ = std::make_shared<QVSPlacePickerSheet>(bounds, QVSPlacePickerSheet::packagedProvinces());
    placeSheet_->onPick = [this](const std::string& province, const std::string& city) { pickPlace(province, city); };
    addSheet(placeSheet_);
}

// Built only when the profile has come, because the sheet takes the stored birth date as its
// starting value. The first test keeps a second sheet from being stacked on the view if this is
// called again.
void QVSMyProfileViewController::buildBirthDateSheet() {
    if (birthDateSheet_ || !personBean_ || !view()) return;
    birthDateSheet_ = std::make_shared<QVSBirthDateSheet>(view()->bounds(), static_cast<double>(personBean_->age.value_or(0)));
    // The sheet's seconds go into the record unchanged, and profileAge() turns them into years for
    // the row. The second argument is not needed for that and is ignored.
    birthDateSheet_->onPick = [this](std::int64_t seconds, int) {
        if (!personBean_) return;
        // Kept as an optional, so that a refused change can bring back a missing date as missing
        // and not as 0.
        auto old = personBean_->age;
        commitChange("年龄", [seconds](QVSPersonInfoBean& r) { r.age = static_cast<long>(seconds); },
                     [old](QVSPersonInfoBean& r) { r.age = old; });
    };
    addSheet(birthDateSheet_);
}

// Province, city and the combined text change in one commit, so a refusal restores all three
// together. The row shows the combined text, while the separate names are what the sheet is opened
// with next time; split commits could leave the two disagreeing.
void QVSMyProfileViewController::pickPlace(const std::string& province, const std::string& city) {
    if (!personBean_) return;
    const QVSPersonInfoBean& p = *personBean_;
    auto oldProvince = p.province, oldCity = p.city, oldLocation = p.location;
    const std::string location = QVSPlacePickerSheet::placeText(province, city);
    commitChange(
        type_ == Hospital ? "所在地" : "居住地",
        [province, city, location](QVSPersonInfoBean& r) {
            r.province = province;
            r.city = city;
            r.location = location;
        },
        [oldProvince, oldCity, oldLocation](QVSPersonInfoBean& r) {
            r.province = oldProvince;
            r.city = oldCity;
            r.location = oldLocation;
        });
}

// The member pointer lets one method serve all plain text fields. The old value is read before the
// commit overwrites it: with "A" in the record and "B" picked, apply writes "B" and revert writes
// "A". Both closures hold copies and get the record as an argument, so they do not depend on this
// screen when they run.
void QVSMyProfileViewController::commitText(const std::string& key, TextField field, const std::string& value) {
    if (!personBean_) return;
    auto old = (*personBean_).*field;
    commitChange(key, [field, value](QVSPersonInfoBean& r) { r.*field = value; },
                 [field, old](QVSPersonInfoBean& r) { r.*field = old; });
}

// One sheet serves two kinds, so the kind decides which field and which row the picked text
// belongs to.
void QVSMyProfileViewController::pickTitle(const std::string& title) {
    if (type_ == Doctor) commitText("职务", &QVSPersonInfoBean::title, title);
    else if (type_ == Hospital) commitText("医院类型", &QVSPersonInfoBean::hosipitalType, title);
}

// The text is stored as the sheet composed it: years of practice for a doctor, opening hours for a
// hospital.
void QVSMyProfileViewController::pickSpan(const std::string& text) {
    if (type_ == Doctor) commitText("从医时间", &QVSPersonInfoBean::doctortime, text);
    else if (type_ == Hospital) commitText("营业时间", &QVSPersonInfoBean::hosiptitaltime, text);
}

// Does nothing without a picture or before the profile has come, since there would be no record to
// put the address into.
void QVSMyProfileViewController::uploadAvatar(const qvs::ImagePtr& image) {
    if (!image) return;
    if (!photoBiz_) photoBiz_ = &QVSPhotoBiz::shareInstance();
    if (!personBean_) return;
    // alive_ is owned by this screen alone, so the weak copy expires when the screen is destroyed.
    // The answer must test it before using the captured this.
    std::weak_ptr<int> alive = alive_;
    // Once the user has left, the change still goes through the queue, over the record as she left it.
    std::weak_ptr<QVSProfileUpdateQueue> queue = updates();
    // The row changes only once the host has the picture; a failed upload changes nothing.
    photoBiz_->uploadPhoto(
        image,
        [this, alive, queue](long, const std::shared_ptr<QVSPicBean>& pic) {
            // An answer without a picture address is treated like a failed upload: the record and
            // the row stay as they are.
            if (!pic || !pic->picurl) return;
            // While the screen exists, the usual path is taken, which also refreshes the row and
            // remembers the old address for a refusal.
            if (!alive.expired()) return commitText("头像", &QVSPersonInfoBean::headurl, *pic->picurl);
            if (auto updates = queue.lock()) {
                // Copied into the closure, so the change does not depend on the answer's object
                // staying alive.
                const std::string address = *pic->picurl;
                updates->commit("头像", [address](QVSPersonInfoBean& r) { r.headurl = address; },
                                [](QVSPersonInfoBean&) {});
            }
        },
        [](long, const QVSNetworkError*) {});
}

// Without a signed-in user id no request is sent; the rows stay empty and the table reports no
// sections.
void QVSMyProfileViewController::requestUserInfo() {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (!user || !user->userid) return;
    json params = json::object();
    params["userid"] = *user->userid;
    std::weak_ptr<int> alive = alive_;
    userBiz_->requestUserInfo(
        params,
        [this, alive](long, const std::shared_ptr<QVSPersonInfoBean>& person) {
            if (alive.expired() || !person) return;
            // The record is stored first because the steps after it read it: the birth date sheet
            // takes its start value from it and refreshRows() builds the rows from it.
            personBean_ = person;
            // A queue that already exists would otherwise go on working with the earlier record. A
            // queue made later gets the record in updates().
            if (updates_) updates_->setRecord(person);
            if (type_ == User) buildBirthDateSheet();
            refreshRows();
        },
        [](long, const QVSNetworkError*) {});
}

// The order of the rows is a contract: cellStyle() and kProfileRowCounts go by position. For a
// doctor the avatar and five more rows make 6, the count the table gives for section 0. A row
// added here without raising that count would cut off the last row of the section.
void QVSMyProfileViewController::fillRows() {
    // Cleared before the record is tested, so without a record no old rows remain.
    for (auto& rows : dataSource_) rows.clear();
    if (!personBean_) return;
    const QVSPersonInfoBean& p = *personBean_;
    auto& s0 = dataSource_[0];
    s0.push_back(profileRow("头像", profileText(p.headurl)));
    switch (type_) {
    case User:
        s0.push_back(profileRow("昵称", profileText(p.name)));
        s0.push_back(profileRow("性别", profileSex(p.sex)));
        s0.push_back(profileRow("年龄", profileAge(p.age)));
        s0.push_back(profileRow("居住地", profileText(p.location)));
        dataSource_[1] = {profileItemRow("美过哪里", p.changedItem), profileItemRow("想美哪里", p.wantChangeItem)};
        dataSource_[2] = {profileRow("个人简介", profileText(p.personIntro))};
        break;
    case Doctor:
        s0.push_back(profileRow("姓名", profileText(p.name)));
        s0.push_back(profileRow("性别", profileSex(p.sex)));
        s0.push_back(profileRow("居住地", profileText(p.location)));
        s0.push_back(profileRow("所在医院", profileText(p.hospitalName)));
        s0.push_back(profileRow("职务", profileText(p.title)));
        dataSource_[1] = {profileItemRow("擅长项目", p.projectItems), profileRow("从医时间", profileText(p.doctortime))};
        dataSource_[2] = {profileRow("医生简介", profileText(p.personIntro))};
        break;
    case Hospital:
        s0.push_back(profileRow("医院名称", profileText(p.name)));
        s0.push_back(profileRow("医院类型", profileText(p.hosipitalType)));
        s0.push_back(profileRow("成立时间", profileText(p.hosipitalBuildTime)));
        s0.push_back(profileRow("所在地", profileText(p.location)));
        s0.push_back(profileRow("地址", profileText(p.address)));
        s0.push_back(profileRow("营业时间", profileText(p.hosiptitaltime)));
        dataSource_[1] = {profileRow("医院简介", profileText(p.hosipitalIntro))};
        dataSource_[2] = {profileRow("入驻医生", std::to_string(p.doctorNum.value_or(0)))};
        break;
    // The avatar row was added before the kind was known to be valid, so it is taken out again,
    // and the return skips the registration row. All sections are then empty.
    default: s0.clear(); return;
    }
    dataSource_[3] = {profileRow("注册日期", registrationText(p.regTime))};
}

void QVSMyProfileViewController::refreshRows() {
    fillRows();
    if (profileTableView_) profileTableView_->reloadData();
}

// An invalid section gives a reference to a static empty list, so callers can hold the reference
// and loop over it without a test.
const std::vector<json>& QVSMyProfileViewController::dataSource(long section) const {
    static const std::vector<json> none;
    return section >= 0 && section < kSections ? dataSource_[section] : none;
}

// The pointer leads into dataSource_ and is valid only until fillRows() next rebuilds the rows,
// which a commit does at once.
const json* QVSMyProfileViewController::rowForKey(const std::string& key) const {
    for (const auto& rows : dataSource_)
        for (const auto& row : rows)
            if (row.value("key", "") == key) return &row;
    return nullptr;
}

// Both indexes are checked, since the table may ask about a position that the present rows no
// longer have. Like rowForKey(), it points into dataSource_ and must not be kept across a refresh.
const json* QVSMyProfileViewController::rowAt(const IndexPath& indexPath) const {
    const auto& rows = dataSource(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(indexPath.row)];
}

// ---- Table ----

std::optional<long> QVSMyProfileViewController::numberOfSectionsInTableView(qvs::TableView&) {
    // Until the profile has come there are no sections at all, so no empty section gaps are drawn.
    // As soon as one section has rows all four are reported, which keeps the section numbers fixed
    // for the other methods.
    if (type_ < User || type_ > Doctor) return 0;
    for (const auto& rows : dataSource_)
        if (!rows.empty()) return kSections;
    return 0;
}

long QVSMyProfileViewController::numberOfRowsInSection(qvs::TableView&, long section) {
    // The kind and the section are checked first because both index the count table below.
    if (type_ < User || type_ > Doctor || section < 0 || section >= kSections) return 0;
    // Never more rows than there are dictionaries, so a half-filled table cannot index past them.
    return std::min<long>(kProfileRowCounts[type_][section], static_cast<long>(dataSource_[section].size()));
}

// An identifier must go with one cell kind only, because a cell gets its kind when it is made and
// is later reused by identifier. The introduction sits in section 1 for a hospital and in section
// 2 otherwise. A doctor's section 1 is mixed: row 0 shows items, row 1 falls through to plain
// text.
std::pair<std::string, long> QVSMyProfileViewController::cellStyle(const IndexPath& indexPath) const {
    using Cell = QVSMyProfileTableViewCell;
    const long s = indexPath.section, r = indexPath.row;
    if (s == 0 && r == 0) return {"userheaderCell", Cell::Avatar};
    const bool introduction = (type_ == Hospital && s == 1) || (type_ != Hospital && s == 2);
    if (introduction) return {"expandCell", Cell::Introduction};
    if (s == 1 && type_ == User) return {r == 0 ? "changedCell" : "wantChangeCell", Cell::Items};
    if (s == 1 && type_ == Doctor && r == 0) return {"goodCell", Cell::Items};
    return {"normalCell", Cell::Text};
}

// Sections 2 and 3 hold a single row for each kind, so their row is the last by definition.
// Elsewhere the real size counts: in a user's section 1 with 2 rows, row 1 gives 1 + 1 == 2 and is
// the last. The avatar row is never reported as last.
bool QVSMyProfileViewController::isLastRow(const IndexPath& indexPath) const {
    if (indexPath.section == 0 && indexPath.row == 0) return false;
    if (indexPath.section >= 2) return true;
    return indexPath.row + 1 == static_cast<long>(dataSource(indexPath.section).size());
}

std::optional<double> QVSMyProfileViewController::heightForRowAtIndexPath(qvs::TableView&, const IndexPath& indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) return QVSMyProfileTableViewCell::kAvatarRowHeight;
    const json* row = rowAt(indexPath);
    // A position without a row takes no height and is not given to a measuring cell, which needs
    // the dictionary.
    if (!row) return 0.0;
    const auto [identifier, kind] = cellStyle(indexPath);
    // The measuring cell must be of the kind cellStyle() gives the visible one, or the height
    // would not fit its content. For example, a user's section 1, row 1 is an item row and is
    // measured by calculateItemCell2_.
    QVSMyProfileTableViewCell* measure = calculateNormalCell_.get();
    if (kind == QVSMyProfileTableViewCell::Introduction) measure = calculateExpandCell_.get();
    else if (kind == QVSMyProfileTableViewCell::Items)
        measure = indexPath.row == 0 ? calculateItemCell1_.get() : calculateItemCell2_.get();
    // The same row, index and last-row flag go to refreshCell() in cellForRowAtIndexPath(), so the
    // measured and the shown layout start from the same data.
    return measure->caculateCell(*row, indexPath.row, isLastRow(indexPath));
}

std::optional<double> QVSMyProfileViewController::heightForHeaderInSection(qvs::TableView&, long) {
    return kSectionHeight;
}

std::shared_ptr<qvs::View> QVSMyProfileViewController::viewForHeaderInSection(qvs::TableView&, long) {
    // A clear strip whose only purpose is the gap between sections; the table's background shows
    // through it.
    auto header = std::make_shared<qvs::View>(Rect{0, 0, view()->frame().width(), kSectionHeight});
    header->setBackgroundColor(qvs::Color::clearColor());
    return header;
}

std::shared_ptr<qvs::TableViewCell> QVSMyProfileViewController::cellForRowAtIndexPath(qvs::TableView& tableView,
                                                                                    const IndexPath& indexPath) {
    const auto [identifier, kind] = cellStyle(indexPath);
    // The cast gives null both when nothing can be reused and when the cell is of another class; a
    // cell is then supplied below.
    auto cell = std::dynamic_pointer_cast<QVSMyProfileTableViewCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        // The one expandable cell both measures and shows the introduction, so its state
        // decides the row's height.
        if (kind == QVSMyProfileTableViewCell::Introduction) cell = calculateExpandCell_;
        else cell = std::make_shared<QVSMyProfileTableViewCell>(qvs::TableViewCellStyle::Default, identifier, kind);
    }
    if (const json* row = rowAt(indexPath)) cell->refreshCell(*row, indexPath.row, isLastRow(indexPath));
    // Section 3 is the registration date, which cannot be edited. It shows no arrow and no
    // highlight, in line with didSelectRowAtIndexPath(), which ignores taps there.
    if (indexPath.section == 3) {
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        cell->setIndicatorHidden(true);
    } else {
        // The arrow is set in both branches because the registration row shares "normalCell" with
        // editable rows, so a reused cell may come with its arrow hidden.
        cell->setIndicatorHidden(false);
        auto selected = std::make_shared<qvs::View>(cell->bounds());
        selected->setBackgroundColor(ColorExtension::fromHexValue(kProfileSelectedColor));
        cell->setSelectedBackgroundView(selected);
    }
    return cell;
}

// The flag is not needed: the expandable cell keeps its own state, and the reload measures that
// same cell again through heightForRowAtIndexPath(). The fade is added to the layer before the
// reload, so that it covers the change of content.
void QVSMyProfileViewController::QVSMyProfileTableViewCellExpandBtnClick(bool) {
    if (!profileTableView_) return;
    auto fade = qvs::Transition::make(qvs::TransitionType::Fade);
    fade->duration = kProfileFadeDuration;
    profileTableView_->layer().addAnimation(fade, qvs::Transition::kTransitionKey);
    profileTableView_->reloadData();
}

// ---- Editing ----

std::pair<std::string, std::optional<long>> QVSMyProfileViewController::splitNameAndId(const std::string& value) {
    // A name may hold colons of its own; only the last one separates the id.
    const auto colon = value.rfind(':');
    // No colon means no id, which is not the same as id 0: the caller leaves the stored hospital
    // id alone for the first and overwrites it for the second.
    if (colon == std::string::npos) return {value, std::nullopt};
    const std::string digits = value.substr(colon + 1);
    // The whole rest must be a number, or the id is 0. "A:B:12" gives the name "A:B" and 12;
    // "A:12x" gives 0, because stol stops after 2 of 3 characters; "A:" gives 0, because stol
    // throws on empty text.
    long id = 0;
    try {
        std::size_t used = 0;
        id = std::stol(digits, &used);
        if (used != digits.size()) id = 0;
    } catch (const std::exception&) {
        id = 0;
    }
    return {value.substr(0, colon), id};
}

// Finds the editor by the row's label, not by its position. The small functions at the top build
// the kinds of editor; the chain below them picks one. An edit changes nothing here: the answer
// comes back later through the delegate methods or the sheets' onPick.
void QVSMyProfileViewController::didSelectRowAtIndexPath(qvs::TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const json* row = rowAt(indexPath);
    if (!row || !personBean_ || indexPath.section == 3) return;
    const std::string key = row->value("key", "");
    QVSNavigationController* navigation = QVSAccountForm::rootNavigation(*this);
    // Without a root navigation controller the new screen is simply dropped.
    auto push = [navigation](std::shared_ptr<qvs::ViewController> screen) {
        if (navigation) navigation->pushViewController(std::move(screen), true);
    };
    auto chooser = [&](long kind, const std::optional<std::string>& placeholder) {
        auto screen = std::make_shared<QVSOperationInfoSelectViewController>();
        screen->type = kind;
        screen->placeholder = placeholder;
        screen->isPop = true;
        screen->delegate = this;
        push(screen);
    };
    // The text is handed over only when the record has one; otherwise the editor keeps its own
    // initial state.
    auto textEditor = [&](const std::optional<std::string>& text) {
        auto screen = std::make_shared<QVSHospitalInputViewController>(QVSHospitalInputViewController::PersonIntro);
        screen->setDelegte(this);
        if (text) screen->setPlacehoder(*text);
        push(screen);
    };
    // The grid works directly on the record's list, so a missing list is first created inside the
    // record through the reference. The copy taken here is the only way back to the old selection;
    // it copies pointers, so it restores which items were chosen, not changes within an item. The
    // label is stored too, since the finishing callback carries no arguments.
    auto itemGrid = [&](int userType, QVSItemList& items, const char* content, const char* title) {
        if (!items) items = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
        editedItems_ = items;
        itemsBefore_ = *items;
        editedItemsKey_ = key;
        auto screen = std::make_shared<QVSMineSelectItemViewController>();
        screen->userType = userType;
        screen->selectItem = items;
        screen->delegate = this;
        if (content) screen->content = content;
        if (title) screen->naviTitle = title;
        push(screen);
    };
    // The order of the choices matters to actionSheetClickedButtonAtIndex(), which reads index 0
    // as 女 and index 1 as 男. The sheet is kept in sheet_ so that the destructor can detach it.
    auto sexSheet = [&](const char* title, std::vector<std::string> others, const char* cancel) {
        sheet_ = std::make_shared<qvs::ActionSheet>(title, this, std::string(cancel), std::string("女"), std::move(others));
        sheet_->showInView(*view());
    };
    QVSPersonInfoBean& p = *personBean_;
    if (key == "昵称") {
        // The spaces are removed from a local copy for the chooser only; the name in the record
        // keeps them until a new one is chosen.
        std::string name = p.name.value_or("");
        std::erase(name, ' ');
        chooser(QVSOperationInfoSelectViewController::Nickname, name);
    } else if (key == "姓名") chooser(QVSOperationInfoSelectViewController::Nickname, p.name);
    else if (key == "所在医院") chooser(QVSOperationInfoSelectViewController::OwnHospital, p.hospitalName);
    else if (key == "医院名称") chooser(QVSOperationInfoSelectViewController::HospitalName, p.name);
    else if (key == "地址") chooser(QVSOperationInfoSelectViewController::Address, p.address);
    else if (key == "个人简介" || key == "医生简介") textEditor(p.personIntro);
    else if (key == "医院简介") textEditor(p.hosipitalIntro);
    else if (key == "美过哪里") itemGrid(1, p.changedItem, "哪些部位做过美丽整形?", "美过哪里");
    else if (key == "想美哪里") itemGrid(1, p.wantChangeItem, "想让哪些部位变得更美？", "想美哪里");
    else if (key == "擅长项目") itemGrid(3, p.projectItems, nullptr, nullptr);
    else if (key == "性别" && type_ == User) sexSheet(kUserSexTitle, {}, "取消");
    else if (key == "性别" && type_ == Doctor) sexSheet(kDoctorSexTitle, {"男"}, "取消");
    else if (key == "头像") avatarSource_->popUploadHeaderActionSheet(*view());
    else if (key == "年龄" && birthDateSheet_) birthDateSheet_->show();
    else if ((key == "居住地" || key == "所在地") && placeSheet_)
        placeSheet_->showPlace(p.province.value_or(""), p.city.value_or(""));
    else if ((key == "职务" || key == "医院类型") && titleSheet_) titleSheet_->show();
    else if ((key == "从医时间" || key == "营业时间") && spanSheet_) spanSheet_->show();
    else if (key == "成立时间" && foundingSheet_) foundingSheet_->show();
    else if (key == "入驻医生" && type_ == Hospital) {
        auto doctors = std::make_shared<QVSMineDoctorsController>();
        if (p.doctors) doctors->setDoctors(*p.doctors);
        push(doctors);
    }
}

// An answer counts only if its kind fits the account kind; other combinations fall through and
// change nothing.
void QVSMyProfileViewController::QVSOperationInfoSelectViewControllerSelectFinish(long kind, const std::string& data) {
    if (!personBean_) return;
    using Chooser = QVSOperationInfoSelectViewController;
    QVSPersonInfoBean& p = *personBean_;
    if ((type_ == User || type_ == Doctor) && kind == Chooser::Nickname) {
        commitText(type_ == User ? "昵称" : "姓名", &QVSPersonInfoBean::name, data);
    } else if (type_ == Doctor && kind == Chooser::OwnHospital) {
        // Name and id are changed and reverted together, so a refusal cannot leave the old name
        // beside the new id. An answer without a colon changes the name only.
        auto [name, id] = splitNameAndId(data);
        auto oldName = p.hospitalName;
        auto oldId = p.hospitalId;
        commitChange(
            "所在医院",
            [name = name, id = id](QVSPersonInfoBean& r) {
                r.hospitalName = name;
                if (id) r.hospitalId = *id;
            },
            [oldName, oldId](QVSPersonInfoBean& r) {
                r.hospitalName = oldName;
                r.hospitalId = oldId;
            });
    } else if (type_ == Hospital && kind == Chooser::HospitalName) {
        // For a hospital's own name the chooser may add an id as well; only the part before the
        // last colon is stored.
        commitText("医院名称", &QVSPersonInfoBean::name, splitNameAndId(data).first);
    } else if (type_ == Hospital && kind == Chooser::Address) {
        commitText("地址", &QVSPersonInfoBean::address, data);
    }
}

// One editor serves the introductions of all kinds, but a hospital's text lives in a field of its
// own. The editor's second argument is not used.
void QVSMyProfileViewController::QVSHospitalInputViewDidSave(const std::string& text, long) {
    if (!personBean_) return;
    if (type_ == Hospital) commitText("医院简介", &QVSPersonInfoBean::hosipitalIntro, text);
    else commitText(type_ == User ? "个人简介" : "医生简介", &QVSPersonInfoBean::personIntro, text);
    // commitText() has already rebuilt the rows; this call reloads once more to add the fade.
    QVSMyProfileTableViewCellExpandBtnClick(calculateExpandCell_ && calculateExpandCell_->isExpand());
}

void QVSMyProfileViewController::QVSMineSelectItemViewControllerSelectFinish() {
    if (!personBean_ || !editedItems_) return;
    // The grid has refilled the record's own list; the change is already in the record.
    auto list = editedItems_;
    // Local copies are captured because the members are overwritten when another grid is opened,
    // possibly before the server has answered.
    auto before = itemsBefore_;
    // Apply is empty, but the commit is still needed to send the record. Revert refills the same
    // list object instead of replacing it, so the record's pointer to it stays valid.
    commitChange(editedItemsKey_, [](QVSPersonInfoBean&) {},
                 [list, before](QVSPersonInfoBean&) { *list = before; });
}

void QVSMyProfileViewController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    // A click on a sheet with the avatar tag is ignored, so that its button index is not taken for
    // a sex.
    if (!personBean_ || sheet.tag() == kAvatarSheetTag) return;
    auto old = personBean_->sex;
    auto revert = [old](QVSPersonInfoBean& r) { r.sex = old; };
    if (type_ == Doctor && (buttonIndex == 0 || buttonIndex == 1)) {
        // Index 0 becomes 1 and index 1 becomes 2. Any other index, such as that of a cancel
        // button, matches no branch and leaves the record alone.
        const long sex = buttonIndex == 0 ? 1 : 2;
        commitChange("性别", [sex](QVSPersonInfoBean& r) { r.sex = sex; }, revert);
    } else if (type_ == User && buttonIndex == 0) {
        // The one commit that passes true for userInfoPath; the others keep the default.
        commitChange("性别", [](QVSPersonInfoBean& r) { r.sex = 1; }, revert, true);
    }
}

void QVSMyProfileViewController::commitChange(const std::string& key,
                                              const std::function<void(QVSPersonInfoBean&)>& apply,
                                              const std::function<void(QVSPersonInfoBean&)>& revert,
                                              bool userInfoPath) {
    // Without a record there is nothing to change, and the kind is checked because updates()
    // creates the queue with it.
    if (!personBean_ || type_ < User || type_ > Doctor) return;
    // The commit must come before refreshRows(), which reads the rows from the changed record. The
    // new value is thus shown at once, without waiting for the server; a refusal brings the old
    // one back through onRefused.
    updates()->commit(key, apply, revert, userInfoPath);
    refreshRows();
}

// The queue is made at the first change and keeps the kind it was made with, so a later setType()
// would not reach it. The record is handed over here because requestUserInfo() passes it only to a
// queue that already exists.
const std::shared_ptr<QVSProfileUpdateQueue>& QVSMyProfileViewController::updates() {
    if (!updates_) {
        updates_ = std::make_shared<QVSProfileUpdateQueue>(type_, *userBiz_);
        updates_->setRecord(personBean_);
        std::weak_ptr<int> alive = alive_;
        // The queue can outlive this screen, so the token is tested before this is used. When
        // nothing was reverted, the rows already match the record and need no rebuild, but the
        // failure is reported in both cases.
        updates_->onRefused = [this, alive](bool reverted) {
            if (alive.expired()) return;
            if (reverted) refreshRows();
            QVSAccountForm::showWarningAlertView(kSaveFailedText, view().get());
        };
    }
    return updates_;
}
