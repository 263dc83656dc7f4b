/*
 * Runs a five-row form whose answers live in _dataSource as json dictionaries and go out as one
 * request. A tap stores the row in selectRow_ and opens the title sheet or an editor; both report
 * back through setContent, which saves the answer, drops the row's cached height and reloads the
 * table. submit copies the answers into doctorbean_ and blocks further taps on rows and button
 * until the server replies. A reply may come after the screen has gone, so the callbacks test
 * alive_ before they touch it.
 */
#include "UI/account/QVSAddDoctorViewControlelr.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSAddDoctorCell.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "business/user/QVSUserBiz.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

using nlohmann::json;

namespace {

constexpr double kJoinBarButtonWidth = 49;
// The order must match the Row enum and kJoinEditorTypes, since one row number indexes all three.
constexpr const char* kJoinRowTitles[] = {"姓名", "所在医院", "职务", "手机号码", "邮箱"};
// The editor type of each row; the position row has none.
constexpr long kJoinEditorTypes[] = {QVSHospitalInputViewController::Name, QVSHospitalInputViewController::HospitalName,
                                     -1, QVSHospitalInputViewController::Phone, QVSHospitalInputViewController::Email};

}  // namespace

QVSAddDoctorViewControlelr::QVSAddDoctorViewControlelr() : doctorbean_(std::make_shared<QVSDoctorBean>()) {}

QVSAddDoctorViewControlelr::~QVSAddDoctorViewControlelr() {
    // The sheet is shared and may outlive this screen, while its onPick holds a bare `this`, so
    // the link is cut here. The sheet is null if viewDidLoad never ran.
    if (titleSheet_) titleSheet_->onPick = nullptr;
}

void QVSAddDoctorViewControlelr::viewDidLoad() {
    naviTitle = kTitle;
    auto cancelButton = QVSAccountForm::makeBarButton("取消", kJoinBarButtonWidth);
    cancelButton->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    cancelButton->addTarget(this, [this](qvs::Control&) { cancel(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = cancelButton;
    submitButton_ = QVSAccountForm::makeBarButton(kSubmitText, kJoinBarButtonWidth);
    submitButton_->addTarget(this, [this](qvs::Control&) { submit(); }, qvs::ControlEvent::TouchUpInside);
    rightView = submitButton_;
    // Added ahead of the other subviews so that it lies behind them.
    auto backdrop = std::make_shared<qvs::View>(view()->bounds());
    QVSAccountForm::setPatternBackground(*backdrop);
    view()->addSubview(backdrop);
    // Has to run before _tableView is used below, as this method does not create the table itself.
    QVSAutoFitTableViewController::viewDidLoad();
    addNavigationBar();
    userBiz_ = &QVSUserBiz::shareInstance();
    // A cell used for measuring only, so its contents may be overwritten freely. It must exist
    // before reloadData, because the height callback uses it without a null check.
    _calHeightCell = std::make_shared<QVSAddDoctorCell>(qvs::TableViewCellStyle::Default, "calc");
    // Rows start with a title alone; the missing "content" key is what marks them as unanswered.
    // They must be stored as json exactly, or the any_cast calls would find nothing.
    for (const char* title : kJoinRowTitles) _dataSource.emplace_back(json{{"title", title}});
    _tableView->reloadData();

    // The dimming view and then the sheet are added last, so both lie over the table with the
    // sheet on top. The dimming view starts transparent and ignores touches, which leaves the
    // table usable while no sheet is shown.
    dimming_ = std::make_shared<qvs::View>(view()->bounds());
    dimming_->setBackgroundColor(qvs::Color::blackColor());
    dimming_->setAlpha(0);
    dimming_->setUserInteractionEnabled(false);
    view()->addSubview(dimming_);
    titleSheet_ = std::make_shared<QVSTitlePickerSheet>(view()->bounds(), QVSProjectItemBiz::shareInstance().getDoctorTitles());
    titleSheet_->setDimmingView(dimming_);
    titleSheet_->onPick = [this](const std::string& title) { setContent(selectRow_, title); };
    view()->addSubview(titleSheet_);
}

void QVSAddDoctorViewControlelr::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(view()->bounds());
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    QVSAccountForm::setPatternBackground(*_tableView);
    view()->addSubview(_tableView);
}

std::string QVSAddDoctorViewControlelr::content(long row) const {
    // A row out of range reads the same as an unanswered one: an empty string.
    if (row < 0 || row >= static_cast<long>(_dataSource.size())) return {};
    const auto* dictionary = std::any_cast<json>(&_dataSource[static_cast<std::size_t>(row)]);
    return dictionary ? dictionary->value("content", std::string()) : std::string();
}

void QVSAddDoctorViewControlelr::setContent(long row, const std::string& text) {
    if (row < 0 || row >= static_cast<long>(_dataSource.size())) return;
    auto* dictionary = std::any_cast<json>(&_dataSource[static_cast<std::size_t>(row)]);
    if (!dictionary) return;
    (*dictionary)["content"] = text;
    // The row's height follows its answer.
    clearCacheForKey(std::to_string(row));
    // Comes after the cached height is dropped; the other way round, the table could be laid out
    // with the height of the old answer.
    _tableView->reloadData();
}

std::shared_ptr<qvs::TableViewCell> QVSAddDoctorViewControlelr::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSAddDoctorCell>(tableView.dequeueReusableCell(kReuseIdentifier));
    // The cast gives null both when no cell is waiting for reuse and when it is of another class,
    // and a new cell is made in either case.
    if (!cell) cell = std::make_shared<QVSAddDoctorCell>(qvs::TableViewCellStyle::Default, kReuseIdentifier);
    const long last = static_cast<long>(_dataSource.size()) - 1;
    // Both lines are set each time, because a reused cell may come from another position. The
    // first row shows its top line, and the last has an underline across the full width.
    cell->isShowTopLine(indexPath.row == 0);
    cell->isShowUnderLine(indexPath.row == last);
    if (const auto* row = std::any_cast<json>(&_dataSource.at(static_cast<std::size_t>(indexPath.row))))
        cell->refreshCell(*row, indexPath.row);
    return cell;
}

double QVSAddDoctorViewControlelr::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                             const qvs::IndexPath& indexPath) {
    return _calHeightCell->calculateCellHeight(_dataSource.at(static_cast<std::size_t>(indexPath.row)), indexPath.row);
}

std::optional<double> QVSAddDoctorViewControlelr::heightForHeaderInSection(qvs::TableView&, long) {
    return kSectionHeight;
}

std::shared_ptr<qvs::View> QVSAddDoctorViewControlelr::viewForHeaderInSection(qvs::TableView&, long) {
    auto header = std::make_shared<qvs::View>(qvs::Rect{0, 0, view()->frame().width(), kSectionHeight});
    // Clear, so the tiled background shows through the 10-point gap above the rows.
    header->setBackgroundColor(qvs::Color::clearColor());
    return header;
}

void QVSAddDoctorViewControlelr::didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Rows stay closed while an application is on its way, so the answers cannot change under it.
    // The range check also guards the index into kJoinEditorTypes.
    if (indexPath.row < 0 || indexPath.row >= kRowCount || submitting_) return;
    // Must be set before the sheet or editor opens, since setContent later relies on it to find
    // the row.
    selectRow_ = indexPath.row;
    if (indexPath.row == PositionRow) {
        titleSheet_->show();
        return;
    }
    // The position row has returned by now, so its -1 never reaches the editor.
    auto editor = std::make_shared<QVSHospitalInputViewController>(kJoinEditorTypes[indexPath.row]);
    editor->setDelegte(this);
    if (QVSNavigationController* navigation = QVSAccountForm::rootNavigation(*this))
        navigation->pushViewController(editor, true);
}

void QVSAddDoctorViewControlelr::QVSHospitalInputViewDidSave(const std::string& text, long) {
    // The editor's type argument is ignored; the answer belongs to the row last tapped.
    setContent(selectRow_, text);
}

void QVSAddDoctorViewControlelr::cancel() {
    if (QVSNavigationController* navigation = QVSAccountForm::rootNavigation(*this))
        navigation->popViewControllerAnimated(true);
}

void QVSAddDoctorViewControlelr::submit() {
    if (submitting_) return;
    // Turns an empty answer into nullopt, so the bean holds no value for an unanswered row. All
    // five fields are assigned on each submit, so nothing from an earlier try remains.
    auto answer = [this](long row) -> std::optional<std::string> {
        std::string text = content(row);
        if (text.empty()) return std::nullopt;
        return text;
    };
    doctorbean_->doctorName = answer(NameRow);
    doctorbean_->_hospitalName = answer(HospitalRow);
    doctorbean_->_title = answer(PositionRow);
    doctorbean_->_phone = answer(PhoneRow);
    doctorbean_->_email = answer(EmailRow);
    // Set before the request goes out, so a reply that came at once would still find the flag to
    // clear.
    submitting_ = true;
    submitButton_->setEnabled(false);
    // Only this screen owns alive_, so the weak copy expires when the screen is destroyed. The
    // callbacks must test it before any member, because `this` is then no longer valid.
    std::weak_ptr<int> alive = alive_;
    // Closed only once the server took the application; a refusal keeps the answers for
    // another try, and the business layer has told why.
    userBiz_->requestDoctorJoin(
        doctorbean_->getDoctorDic(),
        [this, alive](long) {
            if (alive.expired()) return;
            submitting_ = false;
            submitButton_->setEnabled(true);
            // Shown before cancel, while the view is still in its window, which the toast needs
            // when there is no application delegate.
            QVSAccountForm::showWarningAlertView(kSentText, view().get());
            cancel();
        },
        [this, alive](long, const QVSNetworkError*) {
            if (alive.expired()) return;
            submitting_ = false;
            submitButton_->setEnabled(true);
        });
}
