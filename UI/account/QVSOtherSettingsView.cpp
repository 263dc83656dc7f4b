/*
 * Shows a fixed two-row settings table and, for a signed-in user, a logout button placed inside
 * the same table. viewDidLoad sets up the navigation values, lets the base class load, and then
 * fills _dataSource, whose order must match the Row enum because taps and cache updates go by
 * those indexes. Clearing the cache runs through a completion block that replaces the first row
 * and reloads the table. Logging out ends the session, posts a notification and leaves the screen.
 */
#include "UI/account/QVSOtherSettingsView.h"

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSAccountScreens.h"
#include "UI/account/QVSMineMainViewCell.h"
#include "UI/account/QVSMineMainViewController.h"
#include "UI/basicUI/QVSAboutViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "business/user/QVSMineMainViewCellBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {
constexpr std::uint32_t kSettingsLogoutColor = 0xff5a5a;
// Compared as text with the result of getDiskCacheSize, so it must match that format exactly.
constexpr char kSettingsEmptySize[] = "0B";

std::shared_ptr<QVSMineMainViewCellBean> settingsRow(const char* title) {
    auto row = std::make_shared<QVSMineMainViewCellBean>();
    row->title = title;
    return row;
}
}  // namespace

QVSOtherSettingsView::QVSOtherSettingsView() = default;
QVSOtherSettingsView::~QVSOtherSettingsView() = default;

void QVSOtherSettingsView::viewDidLoad() {
    // The top button type, title and back button are assigned before the base viewDidLoad and
    // addNavigationBar run, so both find them in place.
    topBtnType = NoTopButton;
    view()->setClipsToBounds(true);
    naviTitle = kTitle;
    auto back = QVSAccountForm::makeBackButton();
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = back;
    QVSAutoFitTableViewController::viewDidLoad();
    addNavigationBar();
    // The frame is set after addNavigationBar, once the bar and its button can exist; either may
    // still be null.
    if (navigationBar && navigationBar->backBtn()) navigationBar->backBtn()->setFrame({9, 27, 30, 30});

    // Checked at load and not again, so loginoutButton stays null for a screen opened without a
    // user.
    if (QVSUserDataCenter::shareInstance().getCurrentUser()) {
        const double width = view()->frame().width();
        // Centred horizontally: a 320-point view gives x = (320 - 290) / 2 = 15. The 10-point
        // header and two 48-point rows end at 106, so a top of 172 leaves 66 points between the
        // rows and the button.
        loginoutButton = std::make_shared<qvs::Button>(
            Rect{(width - kLogoutWidth) / 2, kLogoutTop, kLogoutWidth, kLogoutHeight});
        loginoutButton->setBackgroundColor(ColorExtension::fromHexValue(kSettingsLogoutColor));
        loginoutButton->layer().setCornerRadius(7.5);
        loginoutButton->addTarget(this, [this](qvs::Control&) { logoutButtonOnClick(); },
                                  qvs::ControlEvent::TouchUpInside);
        auto label = std::make_shared<qvs::Label>(Rect{0, (kLogoutHeight - 16) / 2, kLogoutWidth, 16});
        label->setBackgroundColor(qvs::Color::clearColor());
        label->setTextColor(qvs::Color::whiteColor());
        label->setFont(qvs::Font::systemFont(16));
        label->setTextAlignment(qvs::TextAlignment::Center);
        label->setText(kLogoutText);
        // The label covers the button's middle; with its own interaction off, touches there reach
        // the button.
        label->setUserInteractionEnabled(false);
        loginoutButton->addSubview(label);
        _tableView->addSubview(loginoutButton);
    }

    sectionView = std::make_shared<qvs::View>(Rect{0, 0, view()->frame().width(), kSectionHeight});
    sectionView->setBackgroundColor(qvs::Color::clearColor());

    auto clear = settingsRow(kClearTitle);
    clear->cacheCapacity = QVSSandbox::getDiskCacheSize();
    auto about = settingsRow(kAboutTitle);
    about->isNeedUpdate = false;
    // The clear row must come first: ClearCacheRow is 0 and AboutRow is 1. Each element holds a
    // shared_ptr to QVSMineMainViewCellBean, which is the type cacheCapacity casts to.
    _dataSource = {clear, about};
    _tableView->reloadData();
    userBiz = &QVSUserBiz::shareInstance();
}

void QVSOtherSettingsView::viewWillAppear(bool animated) {
    QVSAutoFitTableViewController::viewWillAppear(animated);
    // Redraws the stored rows; the cache size is not measured again here.
    if (_tableView) _tableView->reloadData();
}

void QVSOtherSettingsView::initTableView() {
    _tableView = QVSAccountScreens::makeMenuTable(*view());
    // With scrolling off, the rows and the button that sits in the table stay in place.
    _tableView->setScrollEnabled(false);
}

std::shared_ptr<qvs::TableViewCell> QVSOtherSettingsView::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView&, const qvs::IndexPath& indexPath) {
    auto cell = QVSMineMainViewCell::initNormalTypeWithReuseIdentifier(kReuseIdentifier);
    cell->setSettingStyle();
    const bool first = indexPath.row == 0;
    // The first row draws the top line and the other the bottom line, so together they frame the
    // block.
    cell->isShowTopLine(first);
    cell->isShowUnderLine(!first);
    // A row beyond the data, as before viewDidLoad has filled it, gives a cell without content
    // instead of an out-of-range read.
    if (indexPath.row < static_cast<long>(_dataSource.size())) cell->refreshCell(_dataSource[indexPath.row], indexPath.row);
    return cell;
}

double QVSOtherSettingsView::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) {
    return kRowHeight;
}

std::optional<double> QVSOtherSettingsView::heightForHeaderInSection(qvs::TableView&, long) {
    // The table may ask before viewDidLoad has made sectionView; the constant gives the same 10
    // points until then.
    return sectionView ? sectionView->frame().height() : kSectionHeight;
}

std::shared_ptr<qvs::View> QVSOtherSettingsView::viewForHeaderInSection(qvs::TableView&, long) { return sectionView; }

void QVSOtherSettingsView::didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row == AboutRow)
        QVSAccountScreens::pushOnRoot(std::make_shared<QVSAboutViewController>());
    else if (indexPath.row == ClearCacheRow)
        clearCache();
}

// Disables the whole view, starts the clearing and finishes in the completion block. Touches come
// back at the end of that block, so a new early return added after the alive check must enable
// them as well.
void QVSOtherSettingsView::clearCache() {
    // No second clearing can start while one runs.
    view()->setUserInteractionEnabled(false);
    QVSAccountForm::showWarningAlertView(kClearingText, view().get());
    // alive_ is owned by this screen alone, so the weak pointer expires when the screen is
    // destroyed. The block has to test it before touching any member, because it captures a plain
    // this.
    std::weak_ptr<int> alive = alive_;
    QVSSandbox::clearDiskCache([this, alive] {
        if (alive.expired()) return;
        QVSAccountForm::showWarningAlertView(kClearedText, view().get());
        std::string size = QVSSandbox::getDiskCacheSize();
        // The emptied cache's "0B" is replaced by the zero text that the row's cell class defines;
        // other sizes, such as when files remain, are shown as reported.
        if (size == kSettingsEmptySize) size = QVSMineMainViewCell::kZeroSize;
        auto clear = settingsRow(kClearTitle);
        clear->cacheCapacity = size;
        // A new bean takes the place of the old one at index 0, and the about row is left as it
        // is.
        if (!_dataSource.empty()) _dataSource[ClearCacheRow] = clear;
        _tableView->reloadData();
        view()->setUserInteractionEnabled(true);
    });
}

// Gives an empty string when there are no rows, when the row holds another type or a null pointer,
// or when no size has been set.
std::string QVSOtherSettingsView::cacheCapacity() const {
    if (_dataSource.empty()) return {};
    const auto* row = std::any_cast<std::shared_ptr<QVSMineMainViewCellBean>>(&_dataSource[ClearCacheRow]);
    return row && *row && (*row)->cacheCapacity ? *(*row)->cacheCapacity : std::string();
}

void QVSOtherSettingsView::logoutButtonOnClick() {
    // userBiz is null until viewDidLoad has finished. The session ends before the notification
    // goes out, so its receivers already run in the signed-out state.
    if (userBiz) userBiz->loginOut();
    // The unread count belonged to the user who left: the tab's badge and the messages row
    // forget it, so the next user never sees it.
    qvs::NotificationCenter::defaultCenter().post(QVSCANCELMESSAGECOUNTNOTIFICATION);
    // Leaving comes last because popping may release this screen, and no member is used
    // afterwards.
    QVSAccountScreens::popRoot();
}
