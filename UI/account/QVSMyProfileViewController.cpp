#include "UI/account/QVSMyProfileViewController.h"

#include <cstdio>

#include "UI/account/QVSAccountForm.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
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

json profileRow(const char* key, const std::string& value) { return json{{"key", key}, {"value", value}}; }

json profileItems(const QVSItemList& items) {
    json list = json::array();
    if (items)
        for (const auto& item : *items)
            if (item) list.push_back(json{{"itemId", item->itemId}, {"itemName", item->itemName}});
    return list;
}

json profileItemRow(const char* key, const QVSItemList& items) { return json{{"key", key}, {"value", profileItems(items)}}; }

std::string profileText(const std::optional<std::string>& text) { return text.value_or(""); }

std::string profileAge(const std::optional<long>& age) {
    char text[32];
    std::snprintf(text, sizeof text, "%d岁", DateExtension::getAge(qvs::dateFromSeconds(static_cast<double>(age.value_or(0)))));
    return text;
}

std::string profileSex(const std::optional<long>& sex) { return QVSTypeConverter::getSex(static_cast<int>(sex.value_or(0))); }

}  // namespace

QVSMyProfileViewController::QVSMyProfileViewController() = default;

QVSMyProfileViewController::~QVSMyProfileViewController() {
    if (profileTableView_) {
        profileTableView_->setDataSource(nullptr);
        profileTableView_->setDelegate(nullptr);
    }
    if (calculateExpandCell_) calculateExpandCell_->delegate = nullptr;
    if (sheet_) sheet_->setDelegate(nullptr);
}

std::string QVSMyProfileViewController::registrationText(const std::optional<long>& regTime) {
    // A record without a registration time has none to show, not the first day of 1970.
    if (!regTime || *regTime <= 0) return "";
    return DateExtension::stringWithDateFormat(qvs::dateFromSeconds(static_cast<double>(*regTime)), "yyyy-MM-dd");
}

void QVSMyProfileViewController::viewDidLoad() {
    naviTitle = kTitle;
    auto back = QVSAccountForm::makeBackButton();
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = back;
    QVSBasicViewController::viewDidLoad();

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
    calculateNormalCell_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "normalCell", Cell::Text);
    calculateItemCell1_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "itme1Cell", Cell::Items);
    calculateItemCell2_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "item2Cell", Cell::Items);
    calculateExpandCell_ = std::make_shared<Cell>(qvs::TableViewCellStyle::Default, "expandCell", Cell::Introduction);
    calculateExpandCell_->delegate = this;

    pickerBackgroudView_ = std::make_shared<qvs::View>(view()->bounds());
    pickerBackgroudView_->setBackgroundColor(qvs::Color::blackColor());
    pickerBackgroudView_->setAlpha(0);
    pickerBackgroudView_->setUserInteractionEnabled(false);
    view()->addSubview(pickerBackgroudView_);
}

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
            personBean_ = person;
            refreshRows();
        },
        [](long, const QVSNetworkError*) {});
}

void QVSMyProfileViewController::fillRows() {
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
    default: s0.clear(); return;
    }
    dataSource_[3] = {profileRow("注册日期", registrationText(p.regTime))};
}

void QVSMyProfileViewController::refreshRows() {
    fillRows();
    if (profileTableView_) profileTableView_->reloadData();
}

const std::vector<json>& QVSMyProfileViewController::dataSource(long section) const {
    static const std::vector<json> none;
    return section >= 0 && section < kSections ? dataSource_[section] : none;
}

const json* QVSMyProfileViewController::rowForKey(const std::string& key) const {
    for (const auto& rows : dataSource_)
        for (const auto& row : rows)
            if (row.value("key", "") == key) return &row;
    return nullptr;
}

const json* QVSMyProfileViewController::rowAt(const IndexPath& indexPath) const {
    const auto& rows = dataSource(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(indexPath.row)];
}

// ---- Table ----

std::optional<long> QVSMyProfileViewController::numberOfSectionsInTableView(qvs::TableView&) {
    if (type_ < User || type_ > Doctor) return 0;
    for (const auto& rows : dataSource_)
        if (!rows.empty()) return kSections;
    return 0;
}

long QVSMyProfileViewController::numberOfRowsInSection(qvs::TableView&, long section) {
    if (type_ < User || type_ > Doctor || section < 0 || section >= kSections) return 0;
    // Never more rows than there are dictionaries, so a half-filled table cannot index past them.
    return std::min<long>(kProfileRowCounts[type_][section], static_cast<long>(dataSource_[section].size()));
}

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

bool QVSMyProfileViewController::isLastRow(const IndexPath& indexPath) const {
    if (indexPath.section == 0 && indexPath.row == 0) return false;
    if (indexPath.section >= 2) return true;
    return indexPath.row + 1 == static_cast<long>(dataSource(indexPath.section).size());
}

std::optional<double> QVSMyProfileViewController::heightForRowAtIndexPath(qvs::TableView&, const IndexPath& indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) return QVSMyProfileTableViewCell::kAvatarRowHeight;
    const json* row = rowAt(indexPath);
    if (!row) return 0.0;
    const auto [identifier, kind] = cellStyle(indexPath);
    QVSMyProfileTableViewCell* measure = calculateNormalCell_.get();
    if (kind == QVSMyProfileTableViewCell::Introduction) measure = calculateExpandCell_.get();
    else if (kind == QVSMyProfileTableViewCell::Items)
        measure = indexPath.row == 0 ? calculateItemCell1_.get() : calculateItemCell2_.get();
    return measure->caculateCell(*row, indexPath.row, isLastRow(indexPath));
}

std::optional<double> QVSMyProfileViewController::heightForHeaderInSection(qvs::TableView&, long) {
    return kSectionHeight;
}

std::shared_ptr<qvs::View> QVSMyProfileViewController::viewForHeaderInSection(qvs::TableView&, long) {
    auto header = std::make_shared<qvs::View>(Rect{0, 0, view()->frame().width(), kSectionHeight});
    header->setBackgroundColor(qvs::Color::clearColor());
    return header;
}

std::shared_ptr<qvs::TableViewCell> QVSMyProfileViewController::cellForRowAtIndexPath(qvs::TableView& tableView,
                                                                                    const IndexPath& indexPath) {
    const auto [identifier, kind] = cellStyle(indexPath);
    auto cell = std::dynamic_pointer_cast<QVSMyProfileTableViewCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        // The one expandable cell both measures and shows the introduction, so its state
        // decides the row's height.
        if (kind == QVSMyProfileTableViewCell::Introduction) cell = calculateExpandCell_;
        else cell = std::make_shared<QVSMyProfileTableViewCell>(qvs::TableViewCellStyle::Default, identifier, kind);
    }
    if (const json* row = rowAt(indexPath)) cell->refreshCell(*row, indexPath.row, isLastRow(indexPath));
    if (indexPath.section == 3) {
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        cell->setIndicatorHidden(true);
    } else {
        cell->setIndicatorHidden(false);
        auto selected = std::make_shared<qvs::View>(cell->bounds());
        selected->setBackgroundColor(ColorExtension::fromHexValue(kProfileSelectedColor));
        cell->setSelectedBackgroundView(selected);
    }
    return cell;
}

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
    if (colon == std::string::npos) return {value, std::nullopt};
    const std::string digits = value.substr(colon + 1);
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

void QVSMyProfileViewController::didSelectRowAtIndexPath(qvs::TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const json* row = rowAt(indexPath);
    if (!row || !personBean_ || indexPath.section == 3) return;
    const std::string key = row->value("key", "");
    QVSNavigationController* navigation = QVSAccountForm::rootNavigation(*this);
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
    auto textEditor = [&](const std::optional<std::string>& text) {
        auto screen = std::make_shared<QVSHospitalInputViewController>(QVSHospitalInputViewController::PersonIntro);
        screen->setDelegte(this);
        if (text) screen->setPlacehoder(*text);
        push(screen);
    };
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
    auto sexSheet = [&](const char* title, std::vector<std::string> others, const char* cancel) {
        sheet_ = std::make_shared<qvs::ActionSheet>(title, this, std::string(cancel), std::string("女"), std::move(others));
        sheet_->showInView(*view());
    };
    QVSPersonInfoBean& p = *personBean_;
    if (key == "昵称") {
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
    else if (key == "入驻医生") {
        if (openSheet) openSheet(*this, key);  // the hospital's doctors list opens from here
    } else if (openSheet) openSheet(*this, key);
}

void QVSMyProfileViewController::QVSOperationInfoSelectViewControllerSelectFinish(long kind, const std::string& data) {
    if (!personBean_) return;
    using Chooser = QVSOperationInfoSelectViewController;
    QVSPersonInfoBean& p = *personBean_;
    if ((type_ == User || type_ == Doctor) && kind == Chooser::Nickname) {
        auto old = p.name;
        commitChange(type_ == User ? "昵称" : "姓名", [data](QVSPersonInfoBean& r) { r.name = data; },
                     [old](QVSPersonInfoBean& r) { r.name = old; });
    } else if (type_ == Doctor && kind == Chooser::OwnHospital) {
        auto [name, id] = splitNameAndId(data);
        auto oldName = p.hospitalName;
        auto oldId = p.hospitalId;
        commitChange(
            "所在医院",
            [name, id](QVSPersonInfoBean& r) {
                r.hospitalName = name;
                if (id) r.hospitalId = *id;
            },
            [oldName, oldId](QVSPersonInfoBean& r) {
                r.hospitalName = oldName;
                r.hospitalId = oldId;
            });
    } else if (type_ == Hospital && kind == Chooser::HospitalName) {
        auto name = splitNameAndId(data).first;
        auto old = p.name;
        commitChange("医院名称", [name](QVSPersonInfoBean& r) { r.name = name; },
                     [old](QVSPersonInfoBean& r) { r.name = old; });
    } else if (type_ == Hospital && kind == Chooser::Address) {
        auto old = p.address;
        commitChange("地址", [data](QVSPersonInfoBean& r) { r.address = data; },
                     [old](QVSPersonInfoBean& r) { r.address = old; });
    }
}

void QVSMyProfileViewController::QVSHospitalInputViewDidSave(const std::string& text, long) {
    if (!personBean_) return;
    if (type_ == Hospital) {
        auto old = personBean_->hosipitalIntro;
        commitChange("医院简介", [text](QVSPersonInfoBean& r) { r.hosipitalIntro = text; },
                     [old](QVSPersonInfoBean& r) { r.hosipitalIntro = old; });
    } else {
        auto old = personBean_->personIntro;
        commitChange(type_ == User ? "个人简介" : "医生简介", [text](QVSPersonInfoBean& r) { r.personIntro = text; },
                     [old](QVSPersonInfoBean& r) { r.personIntro = old; });
    }
    QVSMyProfileTableViewCellExpandBtnClick(calculateExpandCell_ && calculateExpandCell_->isExpand());
}

void QVSMyProfileViewController::QVSMineSelectItemViewControllerSelectFinish() {
    if (!personBean_ || !editedItems_) return;
    // The grid has refilled the record's own list; the change is already in the record.
    auto list = editedItems_;
    auto before = itemsBefore_;
    commitChange(editedItemsKey_, [](QVSPersonInfoBean&) {},
                 [list, before](QVSPersonInfoBean&) { *list = before; });
}

void QVSMyProfileViewController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    if (!personBean_ || sheet.tag() == kAvatarSheetTag) return;
    auto old = personBean_->sex;
    auto revert = [old](QVSPersonInfoBean& r) { r.sex = old; };
    if (type_ == Doctor && (buttonIndex == 0 || buttonIndex == 1)) {
        const long sex = buttonIndex == 0 ? 1 : 2;
        commitChange("性别", [sex](QVSPersonInfoBean& r) { r.sex = sex; }, revert);
    } else if (type_ == User && buttonIndex == 0) {
        commitChange("性别", [](QVSPersonInfoBean& r) { r.sex = 1; }, revert, true);
    }
}

void QVSMyProfileViewController::commitChange(const std::string& key,
                                              const std::function<void(QVSPersonInfoBean&)>& apply,
                                              const std::function<void(QVSPersonInfoBean&)>& revert,
                                              bool userInfoPath) {
    if (!personBean_) return;
    apply(*personBean_);
    refreshRows();
    const long change = ++lastChangeSent_;
    lastChangeOfRow_[key] = change;

    // The record as this change left it: a late reply of an older change must not store
    // values older than those a newer accepted change stored.
    auto sent = std::make_shared<QVSPersonInfoBean>(*personBean_);
    json body;
    switch (type_) {
    case User: body = personBean_->getUserDic(); break;
    case Doctor: body = personBean_->getDoctorDic(); break;
    case Hospital: body = personBean_->getHospitalDic(); break;
    default: return;
    }
    std::weak_ptr<int> alive = alive_;
    auto accepted = [this, alive, change, sent](long) {
        if (alive.expired() || change < lastChangeStored_) return;
        lastChangeStored_ = change;
        auto& center = QVSUserDataCenter::shareInstance();
        if (auto current = center.getCurrentUser()) center.refreshUserInfo(sent->change2UserInfoBean(*current));
    };
    auto refused = [this, alive, change, key, revert](long, const QVSNetworkError*) {
        if (alive.expired()) return;
        // Undone only while no later change of the same row stands over it.
        auto latest = lastChangeOfRow_.find(key);
        if (personBean_ && latest != lastChangeOfRow_.end() && latest->second == change) {
            revert(*personBean_);
            refreshRows();
        }
        QVSAccountForm::showWarningAlertView(kSaveFailedText, view().get());
    };
    if (userInfoPath) userBiz_->requestUpdateUserInfo(body, accepted, refused);
    else if (type_ == User) userBiz_->requestPersonInfoUpdate(body, accepted, refused);
    else if (type_ == Doctor) userBiz_->requestDoctorInfoUpdate(body, accepted, refused);
    else userBiz_->requestHospitalInfoUpdate(body, accepted, refused);
}
