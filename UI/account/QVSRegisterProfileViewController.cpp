/*
 * Collects nickname, sex, age, residence and avatar and sends them as one update. The rows in
 * _dataSource hold the texts on show, and nickname and sex are read back from them; age, place and
 * picture are kept apart in selectAge_, pickedPlace_, uploadImage_ and imgURL_. A tap on a row
 * opens an editor, a sheet or a sliding panel, whose answer comes back through a delegate method
 * and ends in setRow. "完成" checks the values, uploads a new picture first if there is one, and
 * then sends the update, with isRequesting_ holding off further taps.
 */
#include "UI/account/QVSRegisterProfileViewController.h"

#include <cstdio>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSAvatarSource.h"
#include "UI/account/QVSMyProfileTableViewCell.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "business/community/QVSPicBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertView.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"

using qvs::Rect;
using nlohmann::json;
namespace form = QVSAccountForm;

namespace {

// These numbers index kProfileRowKeys, so the two must keep the same order: row 2 is "年龄". The
// "完成" handler finds nickname and sex by the key texts themselves, so a renamed key has to change
// there too.
constexpr long kProfileNicknameRow = 0;
constexpr long kProfileSexRow = 1;
constexpr long kProfileAgeRow = 2;
constexpr long kProfilePlaceRow = 3;
constexpr const char* kProfileRowKeys[] = {"昵称", "性别", "年龄", "居住地"};

bool profileIsBlank(const std::optional<std::string>& text) {
    return !text || StringExtension::trim(*text).empty();
}

}  // namespace

QVSRegisterProfileViewController::QVSRegisterProfileViewController()
    : userBiz_(&QVSUserBiz::shareInstance()), photoBiz_(&QVSPhotoBiz::shareInstance()),
      avatarSource_(std::make_shared<QVSAvatarSource>(*this, [this](const qvs::ImagePtr& image) {
          imageDidFinishEdit(image);
      })) {}

// The bars, the place wheel and the sheet hold raw pointers to this controller and are shared
// objects that may outlive it. Cutting the pointers keeps a late tap from reaching a destroyed
// controller. The checks cover a controller whose view was never loaded.
QVSRegisterProfileViewController::~QVSRegisterProfileViewController() {
    if (headerView_) headerView_->delegate = nullptr;
    if (pickerTopView_) pickerTopView_->delegate = nullptr;
    if (doublePickerTopView2_) doublePickerTopView2_->delegate = nullptr;
    if (doublePicer2_) {
        doublePicer2_->setDataSource(nullptr);
        doublePicer2_->setDelegate(nullptr);
    }
    if (sheet_) sheet_->setDelegate(nullptr);
}

void QVSRegisterProfileViewController::viewDidLoad() {
    QVSAutoFitTableViewController::viewDidLoad();
    // The four rows must exist before the first setRow, which uses at() and throws on a missing
    // index. The header and the table are used below as well, so initTableView has to have run by
    // now.
    for (const char* key : kProfileRowKeys) _dataSource.emplace_back(json{{"key", key}, {"value", ""}});
    if (userInfoBean) {
        setRow(kProfileNicknameRow, userInfoBean->nickname.value_or(""));
        // Preset only when there is a user record; without one the row stays empty and "完成" asks
        // for it.
        setRow(kProfileSexRow, "女");
        if (!profileIsBlank(userInfoBean->headUrl)) {
            // A stored avatar satisfies the check in "完成" and is sent back unchanged unless a new
            // picture is chosen.
            imgURL_ = userInfoBean->headUrl;
            headerView_->setHeaderImageUrl(*imgURL_);
        }
    }
    // Used for measuring row heights and never handed to the table.
    calHeightCell_ = std::make_shared<QVSMyProfileTableViewCell>(qvs::TableViewCellStyle::Default, "calculate",
                                                                 QVSMyProfileTableViewCell::Text);
    _tableView->reloadData();
}

void QVSRegisterProfileViewController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(view()->bounds());
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    if (qvs::ImagePtr pattern = qvs::Image::named(kBackgroundPicture))
        _tableView->setBackgroundColor(qvs::Color::pattern(pattern));
    _tableView->setScrollEnabled(false);
    view()->addSubview(_tableView);
    if (!_tableView->tableHeaderView()) {
        // Starts without a picture; viewDidLoad puts in the stored avatar later.
        headerView_ = std::make_shared<QVSRegisterProfileHeaderView>(
            Rect{0, 0, view()->bounds().width(), QVSRegisterProfileHeaderView::kHeight}, this, std::nullopt);
        _tableView->setTableHeaderView(headerView_);
    }
    // The order of adding sets the layers: the table, then the dimming view over it, then the two
    // panels on top, so an open panel is not darkened itself.
    pickerBackgroudView_ = std::make_shared<qvs::View>(view()->bounds());
    pickerBackgroudView_->setBackgroundColor(qvs::Color::blackColor());
    pickerBackgroudView_->setAlpha(0);
    // It covers the table even while it is invisible, so it must let touches through.
    pickerBackgroudView_->setUserInteractionEnabled(false);
    view()->addSubview(pickerBackgroudView_);
    buildDatePanel();
    buildPlacePanel();
}

// Parks a clear panel one view height down, with the wheel at its bottom and the bar on top of the
// wheel. In a view 568 high the panel waits at y 568 and openPanel brings it to 0; the parts
// inside keep their places relative to the panel.
std::shared_ptr<qvs::View> QVSRegisterProfileViewController::makePanel(const std::shared_ptr<qvs::View>& picker,
                                                                        const std::shared_ptr<QVSPickerTopView>& bar) {
    const Rect bounds = view()->bounds();
    auto panel = std::make_shared<qvs::View>(Rect{0, bounds.height(), bounds.width(), bounds.height()});
    panel->setBackgroundColor(qvs::Color::clearColor());
    picker->setFrame({0, bounds.height() - kPickerHeight, bounds.width(), kPickerHeight});
    picker->setBackgroundColor(qvs::Color::whiteColor());
    panel->addSubview(picker);
    Rect barFrame = bar->frame();
    bar->setFrame({0, bounds.height() - kPickerHeight - barFrame.height(), bounds.width(), barFrame.height()});
    panel->addSubview(bar);
    // A tap on the empty part closes the panel; taps on the wheel and the bar stay theirs.
    std::weak_ptr<qvs::View> weakPanel = panel;
    // The panel owns the recognizer and the recognizer owns this closure, so a strong pointer to
    // the panel would form a cycle and keep it alive for good.
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this, weakPanel](qvs::GestureRecognizer& recognizer) {
        auto shown = weakPanel.lock();
        if (!shown) return;
        qvs::Point at = recognizer.locationInView(shown.get());
        // The point and the frames are both in the panel's coordinates, so they compare directly.
        for (const auto& part : shown->subviews())
            if (part->frame().contains(at)) return;
        closePanel(*shown);
    });
    panel->addGestureRecognizer(tap);
    view()->addSubview(panel);
    return panel;
}

void QVSRegisterProfileViewController::buildDatePanel() {
    datePicker_ = std::make_shared<qvs::DatePicker>();
    datePicker_->setDatePickerMode(qvs::DatePickerMode::Date);
    // Keeps future birth dates off the wheel. The limit is the moment the panel is built and is
    // not renewed when it opens.
    datePicker_->setMaximumDate(DateExtension::now());
    // Without a start date the picker stays on its own.
    if (auto start = DateExtension::get20Age()) datePicker_->setDate(*start);
    pickerTopView_ = std::make_shared<QVSPickerTopView>(Rect{0, 0, view()->bounds().width(), 0},
                                                        std::string(kBirthHint), this);
    datePickerBackgroundVew_ = makePanel(datePicker_, pickerTopView_);
}

void QVSRegisterProfileViewController::buildPlacePanel() {
    // If the list is missing or is not an object, fillCities(0) below leaves the city wheel empty,
    // and confirming the panel brings up the alert.
    if (auto path = qvs::Bundle::main().pathForResource("ProvincesAndCities", "plist"))
        if (auto list = qvs::readPropertyList(*path); list && list->is_object()) selectOneArray2_ = *list;
    doublePicer2_ = std::make_shared<qvs::PickerView>();
    doublePicer2_->setDataSource(this);
    doublePicer2_->setDelegate(this);
    doublePickerTopView2_ = std::make_shared<QVSPickerTopView>(Rect{0, 0, view()->bounds().width(), 0},
                                                               std::nullopt, this);
    doubleDatePickerBackgroundView2_ = makePanel(doublePicer2_, doublePickerTopView2_);
    // The city wheel belongs to the province the wheel shows first.
    fillCities(0);
}

// A row number on the province wheel is a position in this list. The titles, the city list and the
// final choice all go through it, so they agree on which province a row means.
std::vector<std::string> QVSRegisterProfileViewController::provinces() const {
    std::vector<std::string> names;
    for (const auto& [name, cities] : selectOneArray2_.items()) names.push_back(name);
    return names;
}

// Clears the old cities first, so a row out of range leaves an empty wheel and not the cities of
// the province before.
void QVSRegisterProfileViewController::fillCities(long provinceRow) {
    selectTwoArray2_.clear();
    std::vector<std::string> names = provinces();
    if (provinceRow >= 0 && provinceRow < static_cast<long>(names.size())) {
        const json& cities = selectOneArray2_[names[static_cast<std::size_t>(provinceRow)]];
        if (cities.is_array())
            for (const auto& city : cities)
                if (city.is_string()) selectTwoArray2_.push_back(city.get<std::string>());
    }
    doublePicer2_->reloadComponent(1);
    // Back to the top after the reload: a wheel left on row 11 would point past the end of a new
    // list of 3.
    if (!selectTwoArray2_.empty()) doublePicer2_->selectRow(0, 1, false);
}

// Sets end positions and keeps no open flag, so opening an open panel or closing a closed one
// changes nothing.
void QVSRegisterProfileViewController::openPanel(qvs::View& panel) {
    auto dim = pickerBackgroudView_;
    qvs::View::animate(kPanelDuration, [&panel, dim] {
        Rect f = panel.frame();
        panel.setFrame({f.x(), 0, f.width(), f.height()});
        dim->setAlpha(kDimAlpha);
    });
}

void QVSRegisterProfileViewController::closePanel(qvs::View& panel) {
    auto dim = pickerBackgroudView_;
    // The same place where makePanel parked the panel.
    const double below = view()->bounds().height();
    qvs::View::animate(kPanelDuration, [&panel, dim, below] {
        Rect f = panel.frame();
        panel.setFrame({f.x(), below, f.width(), f.height()});
        dim->setAlpha(0);
    });
}

const json& QVSRegisterProfileViewController::row(long index) const {
    // The pointer form of any_cast gives null for another type, so _dataSource may hold nothing
    // but json entries. at() throws on an index out of range.
    return *std::any_cast<json>(&_dataSource.at(static_cast<std::size_t>(index)));
}

// Replaces the whole entry and redraws the table. The index has to be one of the four row
// constants, since it also picks the key. This changes the text on show; the age and the place to
// send are stored separately by their handlers.
void QVSRegisterProfileViewController::setRow(long index, const std::string& value) {
    _dataSource.at(static_cast<std::size_t>(index)) = json{{"key", kProfileRowKeys[index]}, {"value", value}};
    clearCache();
    if (_tableView) _tableView->reloadData();
}

std::shared_ptr<qvs::TableViewCell> QVSRegisterProfileViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSMyProfileTableViewCell>(tableView.dequeueReusableCell(kReuseIdentifier));
    // Reached both when there is nothing to reuse and when the reused cell is of another class.
    if (!cell) {
        cell = std::make_shared<QVSMyProfileTableViewCell>(qvs::TableViewCellStyle::Default, kReuseIdentifier,
                                                           QVSMyProfileTableViewCell::Text);
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        cell->getTitleLabel()->setTextColor(qvs::Color::blackColor());
    }
    // Done for new and reused cells alike, because a reused one still carries the text of its
    // former row.
    cell->refreshCell(row(indexPath.row), indexPath.row, true);
    return cell;
}

double QVSRegisterProfileViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                                   const qvs::IndexPath& indexPath) {
    // Measures with the same cell class and the same arguments as the cell on show, so the height
    // fits the text. Until viewDidLoad has made the measuring cell, rows are 44 high.
    return calHeightCell_ ? calHeightCell_->caculateCell(row(indexPath.row), indexPath.row, true) : 44;
}

void QVSRegisterProfileViewController::didSelectRowAtIndexPath(qvs::TableView& tableView,
                                                               const qvs::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    switch (indexPath.row) {
    case kProfileNicknameRow: {
        auto editor = std::make_shared<QVSOperationInfoSelectViewController>();
        // The hint in the editor comes from the user record, trimmed in place, and not from what
        // the row shows.
        if (userInfoBean && userInfoBean->nickname && !userInfoBean->nickname->empty()) {
            userInfoBean->nickname = StringExtension::trim(*userInfoBean->nickname);
            editor->placeholder = userInfoBean->nickname;
        }
        editor->type = QVSOperationInfoSelectViewController::Nickname;
        editor->isPop = true;
        editor->delegate = this;
        // Without a root navigation nothing opens and the editor is simply released.
        if (auto* nav = form::rootNavigation(*this)) nav->pushViewController(editor, true);
        break;
    }
    case kProfileSexRow: {
        sheet_ = std::make_shared<qvs::ActionSheet>("我们暂时不对男性用户开放", this, std::string("取消"),
                                                    std::string("女"), std::vector<std::string>{});
        // Lets actionSheetClickedButtonAtIndex tell this sheet from another one.
        sheet_->setTag(kSexSheetTag);
        // With no key window the view's own window serves; with neither, the sheet is not shown.
        qvs::Window* key = qvs::Application::shared().keyWindow();
        if (!key) key = view()->window();
        if (key) sheet_->showInView(*key);
        break;
    }
    case kProfileAgeRow: openPanel(*datePickerBackgroundVew_); break;
    case kProfilePlaceRow: openPanel(*doubleDatePickerBackgroundView2_); break;
    default: break;
    }
}

void QVSRegisterProfileViewController::QVSOperationInfoSelectViewControllerSelectFinish(long, const std::string& data) {
    setRow(kProfileNicknameRow, data);
}

void QVSRegisterProfileViewController::QVSPickerTopViewCancel(QVSPickerTopView& bar) {
    // Both bars report here and are told apart by address; a bar that is not the date bar counts
    // as the place bar.
    closePanel(&bar == pickerTopView_.get() ? *datePickerBackgroundVew_ : *doubleDatePickerBackgroundView2_);
}

void QVSRegisterProfileViewController::QVSPickerTopViewOk(QVSPickerTopView& bar) {
    if (&bar == pickerTopView_.get()) {
        qvs::Date picked = datePicker_->date();
        // What is sent as "age" is the birth moment in seconds since 1970, while the row shows
        // years. A moment one day after the start of 1970 is sent as 86400.
        selectAge_ = static_cast<std::int64_t>(qvs::secondsSince1970(picked));
        char text[32];
        // The buffer is ample: an int takes at most 11 characters, "岁" 3 bytes in UTF-8 and the
        // end mark 1, 15 in all.
        std::snprintf(text, sizeof text, "%d岁", DateExtension::getAge(picked));
        setRow(kProfileAgeRow, text);
        closePanel(*datePickerBackgroundVew_);
        return;
    }
    if (selectTwoArray2_.empty()) {
        alert_ = std::make_shared<qvs::AlertView>("请把信息选择完整", "请选择所在城市", nullptr, std::string("取消"),
                                                  std::vector<std::string>{});
        alert_->show();
        // Leaves before closePanel, so the panel stays open for another choice.
        return;
    }
    std::vector<std::string> names = provinces();
    long provinceRow = doublePicer2_->selectedRowInComponent(0);
    long cityRow = doublePicer2_->selectedRowInComponent(1);
    // Falling back to row 0 is possible because names cannot be empty here: fillCities adds cities
    // only for a province it found.
    if (provinceRow < 0 || provinceRow >= static_cast<long>(names.size())) provinceRow = 0;
    if (cityRow < 0 || cityRow >= static_cast<long>(selectTwoArray2_.size())) cityRow = 0;
    // Kept as a pair so that placeToSend need not split the joined text of the row.
    pickedPlace_ = {names[static_cast<std::size_t>(provinceRow)], selectTwoArray2_[static_cast<std::size_t>(cityRow)]};
    setRow(kProfilePlaceRow, pickedPlace_->first + "  " + pickedPlace_->second);
    closePanel(*doubleDatePickerBackgroundView2_);
}

long QVSRegisterProfileViewController::numberOfComponentsInPickerView(qvs::PickerView&) { return 2; }

long QVSRegisterProfileViewController::pickerViewNumberOfRowsInComponent(qvs::PickerView&, long component) {
    // Counts the keys of the object, which is also the length of provinces().
    return component == 0 ? static_cast<long>(selectOneArray2_.size()) : static_cast<long>(selectTwoArray2_.size());
}

std::string QVSRegisterProfileViewController::pickerViewTitleForRow(qvs::PickerView&, long row, long component) {
    if (component == 0) {
        std::vector<std::string> names = provinces();
        return row >= 0 && row < static_cast<long>(names.size()) ? names[static_cast<std::size_t>(row)] : "";
    }
    return row >= 0 && row < static_cast<long>(selectTwoArray2_.size()) ? selectTwoArray2_[static_cast<std::size_t>(row)]
                                                                        : "";
}

void QVSRegisterProfileViewController::pickerViewDidSelectRow(qvs::PickerView&, long row, long component) {
    // A new province replaces the city list. A turn of the city wheel needs no action, since its
    // row is read on confirming.
    if (component == 0) fillCities(row);
}

void QVSRegisterProfileViewController::QVSRegisterProfileHeaderViewHeaderViewClick() { popUploadHeaderActionSheet(); }

void QVSRegisterProfileViewController::popUploadHeaderActionSheet() {
    avatarSource_->popUploadHeaderActionSheet(*view());
    // Kept so that the destructor can detach this sheet too.
    sheet_ = avatarSource_->actionSheet();
}

void QVSRegisterProfileViewController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long) {
    // Only women are admitted: either button sets "女".
    if (sheet.tag() == kSexSheetTag) setRow(kProfileSexRow, "女");
}

bool QVSRegisterProfileViewController::isWaitingForImage() const { return avatarSource_->isWaitingForImage(); }

const std::shared_ptr<QVSNavigationController>& QVSRegisterProfileViewController::pickerNavi() const {
    return avatarSource_->pickerNavi();
}

void QVSRegisterProfileViewController::showImgPicker() { avatarSource_->showImgPicker(); }

void QVSRegisterProfileViewController::showPhotoLibary() { avatarSource_->showPhotoLibary(); }

void QVSRegisterProfileViewController::imageDidFinishEdit(const qvs::ImagePtr& image) {
    headerView_->setHeaderImage(image);
    // Nothing is uploaded yet; that waits for "完成", where this picture goes before imgURL_.
    uploadImage_ = image;
}

// Tries three sources in order: the pair confirmed in the panel, the pair in the user record if
// both halves are filled, and last the rows the wheels stand on. So a user with no stored place
// who never opened the panel sends the first province and its first city.
std::optional<std::pair<std::string, std::string>> QVSRegisterProfileViewController::placeToSend() const {
    if (pickedPlace_) return pickedPlace_;
    if (userInfoBean && !profileIsBlank(userInfoBean->fromProvince) && !profileIsBlank(userInfoBean->fromCity))
        return std::make_pair(*userInfoBean->fromProvince, *userInfoBean->fromCity);
    std::vector<std::string> names = provinces();
    long provinceRow = doublePicer2_->selectedRowInComponent(0);
    long cityRow = doublePicer2_->selectedRowInComponent(1);
    // A row out of range means no place here, unlike in the panel's confirm, which falls back to
    // row 0. With no province list the result is therefore empty and "完成" asks for a place.
    if (provinceRow < 0 || provinceRow >= static_cast<long>(names.size())) return std::nullopt;
    if (cityRow < 0 || cityRow >= static_cast<long>(selectTwoArray2_.size())) return std::nullopt;
    std::string province = names[static_cast<std::size_t>(provinceRow)];
    std::string city = selectTwoArray2_[static_cast<std::size_t>(cityRow)];
    if (province.empty() || city.empty()) return std::nullopt;
    return std::make_pair(province, city);
}

void QVSRegisterProfileViewController::QVSRegisterProfileHeaderViewOKClick() {
    // Covers the upload as well as the update, so a second tap cannot send the form twice.
    if (isRequesting_) return;
    std::optional<std::string> nickname;
    bool female = false;
    for (const std::any& entry : _dataSource) {
        const json& item = *std::any_cast<json>(&entry);
        if (item.value("key", "") == "昵称") nickname = item.value("value", "");
        if (item.value("key", "") == "性别") female = item.value("value", "") == "女";
    }
    // The checks stop at the first failure, so one message appears at a time, in this order.
    if (!nickname || nickname->empty()) return showWarningAlertView("昵称不能为空");
    // The limit itself is refused: a length of 9 passes and 10 does not, as totalStringLength
    // counts.
    if (QVSTypeConverter::totalStringLength(*nickname) >= 10) return showWarningAlertView("昵称需小于10个字");
    if (!uploadImage_ && profileIsBlank(imgURL_)) return showWarningAlertView("请上传头像");
    if (!female) return showWarningAlertView("请选择性别");
    if (!selectAge_) return showWarningAlertView("请选择年龄");
    auto place = placeToSend();
    if (!place) return showWarningAlertView("请选择居住地");
    json base = {{"nickname", *nickname}, {"sex", 1}, {"age", *selectAge_},
                 {"province", place->first}, {"city", place->second}};
    if (!uploadImage_) {
        // Cannot be empty here: with no new picture, the avatar check above let through only a
        // filled URL.
        base["headUrl"] = *imgURL_;
        return requestUpdateUserInfo(base);
    }
    uploadAndUpdate(base);
}

void QVSRegisterProfileViewController::uploadAndUpdate(const json& base) {
    isRequesting_ = true;
    // The answer may come after the screen has closed. The weak pointer does not keep the
    // controller alive, and a late answer is dropped without sending the update.
    std::weak_ptr<QVSRegisterProfileViewController> weak = sharedAs<QVSRegisterProfileViewController>();
    photoBiz_->uploadPhoto(
        uploadImage_,
        [weak, base](long, const std::shared_ptr<QVSPicBean>& pic) {
            auto self = weak.lock();
            if (!self) return;
            // Released before looking at the answer, so an upload that brought no URL leaves the
            // form open to another tap. On success requestUpdateUserInfo sets it again at once.
            self->isRequesting_ = false;
            if (!pic || !pic->picurl) return;
            // base was copied at the tap, so edits made during the upload are not part of this
            // update.
            json params = base;
            params["headUrl"] = *pic->picurl;
            self->requestUpdateUserInfo(params);
        },
        [weak](long, const QVSNetworkError*) {
            if (auto self = weak.lock()) self->isRequesting_ = false;
        });
}

void QVSRegisterProfileViewController::requestUpdateUserInfo(const json& params) {
    isRequesting_ = true;
    std::weak_ptr<QVSRegisterProfileViewController> weak = sharedAs<QVSRegisterProfileViewController>();
    userBiz_->requestUpdateUserInfo(
        params,
        [weak](long) {
            auto self = weak.lock();
            if (!self) return;
            self->isRequesting_ = false;
            // Only success leaves the screen. A refusal just releases isRequesting_, and the form
            // keeps its values for another try.
            if (auto* nav = form::rootNavigation(*self)) nav->pop2RootViewControllerAnimated(true);
        },
        [weak](long, const QVSNetworkError*) {
            if (auto self = weak.lock()) self->isRequesting_ = false;
        });
}

void QVSRegisterProfileViewController::showWarningAlertView(const std::string& text) {
    form::showWarningAlertView(text, view().get());
}
