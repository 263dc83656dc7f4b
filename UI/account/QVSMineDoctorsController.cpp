/*
 * Shows the doctors held in doctors_ and opens further screens from them. viewDidLoad copies them
 * into _dataSource, from which rows are measured and filled, while a row tap reads doctors_ at the
 * same index, so the two must keep the same order. That tap opens an action sheet whose visit
 * button gets the personal page from a settable opener; a tapped item inside a row goes straight
 * to its diaries. Both routes end in push.
 */
#include "UI/account/QVSMineDoctorsController.h"

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSMineDoctorsCell.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/reference/QVSDoctorBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

// One opener serves all instances. It is created on first use, so it can be set before a
// controller exists; while it is empty, the visit button does nothing.
QVSMineDoctorsController::PersonPageOpener& mineDoctorsPersonPageOpener() {
    static QVSMineDoctorsController::PersonPageOpener opener;
    return opener;
}

}  // namespace

void QVSMineDoctorsController::setPersonPageOpener(PersonPageOpener opener) {
    mineDoctorsPersonPageOpener() = std::move(opener);
}

QVSMineDoctorsController::QVSMineDoctorsController() = default;

QVSMineDoctorsController::~QVSMineDoctorsController() {
    if (rowSheet_) rowSheet_->setDelegate(nullptr);
}

void QVSMineDoctorsController::viewDidLoad() {
    topBtnType = NoTopButton;
    naviTitle = kTitle;
    auto back = QVSAccountForm::makeBackButton();
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = back;

    auto backdrop = std::make_shared<qvs::View>(Rect{0, 0, view()->frame().width(), view()->frame().height()});
    QVSAccountForm::setPatternBackground(*backdrop);
    // Added before the base viewDidLoad so that views added later lie above it.
    view()->addSubview(backdrop);
    QVSAutoFitTableViewController::viewDidLoad();
    addNavigationBar();
    if (navigationBar && navigationBar->backBtn()) navigationBar->backBtn()->setFrame({16, 27, 30, 30});

    sectionView_ = std::make_shared<qvs::View>(Rect{0, 0, view()->frame().width(), kSectionHeight});
    sectionView_->setBackgroundColor(qvs::Color::clearColor());
    // This cell only measures rows. It has to exist before reloadData, because the height method
    // answers 0 without it.
    _calHeightCell = std::make_shared<QVSMineDoctorsCell>(kCalcCellId);

    _dataSource.assign(doctors_.begin(), doctors_.end());
    _tableView->reloadData();
}

void QVSMineDoctorsController::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, view()->frame().width(), view()->frame().height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    QVSAccountForm::setPatternBackground(*_tableView);
    view()->addSubview(_tableView);
}

std::shared_ptr<qvs::TableViewCell> QVSMineDoctorsController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSMineDoctorsCell>(tableView.dequeueReusableCell(kCellId));
    if (!cell) cell = std::make_shared<QVSMineDoctorsCell>(kCellId);
    // A dequeued cell keeps its former state, so the delegate and both lines are set anew each
    // time. Of three rows, the first shows the top line, the first two have an inset bottom line
    // and the last a full one; a single row has the top line and the full bottom line.
    cell->delegate = this;
    const long row = indexPath.row;
    if (row < static_cast<long>(_dataSource.size())) cell->refreshCell(_dataSource[row], row);
    cell->isShowTopLine(row == 0);
    cell->isShowUnderLine(row + 1 == static_cast<long>(_dataSource.size()));
    return cell;
}

double QVSMineDoctorsController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                            const qvs::IndexPath& indexPath) {
    if (!_calHeightCell || indexPath.row >= static_cast<long>(_dataSource.size())) return 0;
    return _calHeightCell->calculateCellHeight(_dataSource[indexPath.row], indexPath.row);
}

std::optional<double> QVSMineDoctorsController::heightForHeaderInSection(qvs::TableView&, long) {
    return kSectionHeight;
}

std::shared_ptr<qvs::View> QVSMineDoctorsController::viewForHeaderInSection(qvs::TableView&, long) {
    return sectionView_;
}

void QVSMineDoctorsController::didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(doctors_.size())) return;
    // The sheet keeps the doctor it was opened for: the personal page needs that record. No
    // request removes a doctor from a hospital, so no such entry is offered.
    sheetDoctor_ = doctors_[indexPath.row];
    // An earlier sheet is cut off first, so a late tap on it cannot act on the doctor just stored.
    if (rowSheet_) rowSheet_->setDelegate(nullptr);
    rowSheet_ = std::make_shared<qvs::ActionSheet>("", this, std::string(kCancelText), std::string(kVisitText),
                                                   std::vector<std::string>{});
    rowSheet_->showInView(*view());
}

void QVSMineDoctorsController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    // The visit text was passed as the destructive button, so that index marks a visit and cancel
    // ends here.
    if (buttonIndex != sheet.destructiveButtonIndex() || !sheetDoctor_) return;
    const auto& opener = mineDoctorsPersonPageOpener();
    if (!opener) return;
    // The opener may return null, and then nothing is pushed.
    if (auto page = opener(sheetDoctor_)) push(std::move(page));
}

void QVSMineDoctorsController::push(std::shared_ptr<qvs::ViewController> screen) {
    if (QVSNavigationController* navigation = QVSAccountForm::rootNavigation(*this))
        navigation->pushViewController(std::move(screen), true);
}

void QVSMineDoctorsController::QVSMineDoctorsItemClick(long long itemId, const std::string&) {
    auto diaries = std::make_shared<QVSLiveViewController>();
    // Type and item are set before the push, so the screen already has them when it is shown.
    diaries->setLiveControllerType(kItemDiariesType);
    diaries->setItemid(static_cast<long>(itemId));
    push(diaries);
}
