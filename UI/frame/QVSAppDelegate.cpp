/*
 * Brings the app up and then routes what happens to it. The launch registers services and openers
 * first, builds the four tabs and the splash next, and listens for server errors last, because the
 * toasts need the view made in between. The window's root then moves from the splash to the guide
 * or straight to the main frame, depending on a version stored in the user defaults. After that,
 * work arrives through the tab container's delegate calls and through notifications, which drive
 * the badge and the toast queue.
 */
#include "UI/frame/QVSAppDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSMineMainViewController.h"
#include "UI/account/QVSPersonPageViewController.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/basicUI/QVSTableViewDelegate.h"
#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "UI/diary/QVSLiveDetailFloorViewController.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSOperationInfoViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSImageCacheRegistration.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSDBFramework/QVSDBHelper.h"
#include "basicframework/StringExtension.h"
#include "basicframework/device/QVSDeviceIdentifier.h"
#include "basicframework/device/QVSSummaryFactory.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/reference/QVSUpdateResourcesHandler.h"
#include "business/user/PingfenHandler.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace {

// One entry of the tab bar. The left inset goes with the title's length: -17 for the
// three-character title, -24 for the two-character ones.
struct TabSpec {
    const char* title;
    const char* image;
    const char* selectedImage;
    double titleInsetLeft;
};

// The position here is the tab index. initControllers pairs screen i with entry i, and the badge
// and didSelectedViewController use the same numbers, so a reordering has to change them together.
const TabSpec kTabs[] = {
    {"首页", "1home.png", "1home_c.png", -24},
    {"变美记", "1live.png", "1live_c.png", -17},
    {"社区", "1review.png", "1review_c.png", -24},
    {"我的", "1mine.png", "1mine_c.png", -24},
};

constexpr std::uint32_t kSelectedTitleColor = 0xfb7c6b;
constexpr std::uint32_t kNormalTitleColor = 0x787878;
constexpr std::uint32_t kBadgeColor = 0xff3535;

// Whole seconds since 1970, cut towards zero.
std::int64_t nowSeconds() { return static_cast<std::int64_t>(qvs::secondsSince1970(DateExtension::now())); }

}  // namespace

QVSAppDelegate* QVSAppDelegate::shared() {
    // Null when the application has no delegate or one of another class, so the result has to be
    // tested, as the login opener below does.
    return dynamic_cast<QVSAppDelegate*>(qvs::Application::shared().delegate());
}

QVSAppDelegate::QVSAppDelegate() = default;

// The observers capture this and were registered under it, so they must be gone before the object
// is.
QVSAppDelegate::~QVSAppDelegate() { qvs::NotificationCenter::defaultCenter().removeObserver(this); }

bool QVSAppDelegate::applicationDidFinishLaunching(qvs::Application&, const nlohmann::json&) {
    // Set before initControllers, since tab 0 reports its selection while the main frame is being
    // built and refreshTab then reads isFirst.
    isFirst = true;
    isFirst2 = true;
    // The phone's uncaught-exception handler here did nothing; nothing is installed instead.
    QVSSummaryFactory::defaultFactory().registeWithAppKey(qvs::Settings::shared().string("statisticsAppKey"));
    window = std::make_shared<qvs::Window>();
    window->setBackgroundColor(qvs::Color::blackColor());
    // Services and openers come before the controllers, because building the main frame already
    // loads the tab screens and starts a refresh.
    initResource();
    initControllers();
    window->makeKeyAndVisible();
    // Added after initControllers, which makes errorView: showQueued uses that view without
    // testing it.
    qvs::NotificationCenter::defaultCenter().addObserver(
        QVSServerErrorNotification, [this](const qvs::Notification& n) { serverErrorHandle(n); }, this);
    return true;
}

void QVSAppDelegate::initResource() {
    errorMessageArray.clear();
    auto& center = qvs::NotificationCenter::defaultCenter();
    // Both message count notifications go to one handler, which tells them apart by their name.
    center.addObserver(QVSGETMESSAGECOUNTNOTIFICATION, [this](const qvs::Notification& n) { handleMessage(n); }, this);
    center.addObserver(QVSCANCELMESSAGECOUNTNOTIFICATION, [this](const qvs::Notification& n) { handleMessage(n); },
                       this);
    // What the layers below wait for from the launch: the device identifier, the image cache.
    QVSDeviceIdentifier::registerComponent();
    QVSRegisterImageCache();
    QVSDBHelper::defaultHelper();
    QVSMyLikeHandler::defaultHandler();
    updateResources();
    // Points at the shared instance and does not own it. Until it is set,
    // startMessagePollIfSignedIn does nothing.
    userCenter = &QVSUserDataCenter::shareInstance();
    if (userCenter->getCurrentUser()) QVSMyLikeHandler::defaultHandler().updateMyLike();
    PingfenHandler::defaultHandler();
    QVSThirdPartyFactory::defaultFactory();
    // Logging out signs out of the social platform through the factory made above.
    QVSUserBiz::setSocialSignOut([] { QVSThirdPartyFactory::defaultFactory().loginout(); });
    // "立即登录" of the login-required alert pushes the login screen on the main frame.
    QVSNoLoginHandler::setLoginScreenOpener([] {
        // Looked up when the opener runs, not now: rootViewController is still null here and is
        // made later, in initControllers.
        if (auto* app = shared(); app && app->rootViewController)
            app->rootViewController->pushViewController(std::make_shared<QVSLoginViewController>(), true);
    });
    // The diary lists and the record page open series pages through their openers.
    QVSLiveSerieViewController::installOpeners();
    QVSLiveDetailFloorViewController::installOpeners();
    // The diary lists open the composer's screens through their makers.
    QVSCreateSecStepController::installOpeners();
    QVSOperationInfoViewController::installOpeners();
    // The home feed, the community lists and the user's lists open post pages.
    QVSDiscussDetailViewController::installOpeners();
    // Authors, doctors and the mine tab open personal pages.
    QVSPersonPageViewController::installOpeners();
}

void QVSAppDelegate::updateResources() { QVSUpdateResourcesHandler::defaultHandler().updateResources(); }

// index must be 0 to 3, as it is used on kTabs unchecked. The buttons sit side by side: with a
// width of 80, index 2 starts at x = 160.
std::shared_ptr<qvs::Button> QVSAppDelegate::makeTabButton(int index) {
    const TabSpec& tab = kTabs[index];
    auto button = std::make_shared<qvs::Button>(
        qvs::Rect{index * kTabButtonWidth, 0, kTabButtonWidth, kTabButtonHeight});
    auto normal = qvs::Image::named(tab.image);
    button->setImage(normal, qvs::ControlState::Normal);
    // The highlighted state gets the normal picture too, so a press alone does not swap it.
    button->setImage(normal, qvs::ControlState::Highlighted);
    button->setImage(qvs::Image::named(tab.selectedImage), qvs::ControlState::Selected);
    button->setTitle(std::string(tab.title), qvs::ControlState::Normal);
    button->setTitle(std::string(tab.title), qvs::ControlState::Selected);
    button->setTitleColor(ColorExtension::fromHexValue(kSelectedTitleColor), qvs::ControlState::Selected);
    button->setTitleColor(ColorExtension::fromHexValue(kNormalTitleColor), qvs::ControlState::Normal);
    // The two insets work as a pair: the picture moves up and to the right, the title down and to
    // the left, so that the title ends up under the picture instead of beside it.
    button->setImageEdgeInsets({-10, 24, 0, 0});
    button->setTitleEdgeInsets({0, tab.titleInsetLeft, -30, 0});
    button->titleLabel()->setFont(qvs::Font::systemFont(10));
    return button;
}

void QVSAppDelegate::initControllers() {
    qvs::Application::shared().setStatusBarStyle(qvs::StatusBarStyle::LightContent);

    // Same order as kTabs, since the loop below gives button i to screen i.
    std::vector<std::shared_ptr<QVSBasicViewController>> screens = {
        std::make_shared<QVSMainPageViewController>(),
        std::make_shared<QVSLiveViewController>(),
        std::make_shared<QVSDiscussViewController>(),
        std::make_shared<QVSMineMainViewController>(),
    };
    for (int i = 0; i < static_cast<int>(screens.size()); ++i) screens[i]->tabbarButton = makeTabButton(i);

    // Index 3 is the mine tab. The badge is attached here because screens is moved into the tab
    // container further down and cannot be indexed after that.
    auto& mineButton = screens[3]->tabbarButton;
    // With a button width of 80 the badge starts at 80 - 28 = 52 and ends at 69, which leaves 11
    // points to the button's right edge. handleMessage uses the label unchecked, so it has to
    // exist before a count is posted.
    mineTips = std::make_shared<qvs::Label>(qvs::Rect{mineButton->frame().size.width - 28, 6, 17, 17});
    mineTips->setUserInteractionEnabled(true);
    mineTips->setBackgroundColor(ColorExtension::fromHexValue(kBadgeColor));
    mineTips->layer().setCornerRadius(8);
    mineTips->setClipsToBounds(true);
    mineTips->setFont(qvs::Font::systemFont(10));
    mineTips->setTextColor(qvs::Color::whiteColor());
    mineTips->setTextAlignment(qvs::TextAlignment::Center);
    // Stays hidden until handleMessage receives a count other than zero.
    mineTips->setHidden(true);
    mineButton->addSubview(mineTips);

    mainController = std::make_shared<QVSTabbarController>(std::move(screens));
    // Has to be set before the navigation controller is made: that loads the container, and the
    // report for tab 0 would otherwise find no delegate.
    mainController->delegate = this;
    // Loads the tab container and all four tab screens; tab 0 reports at once, so the first
    // home refresh starts behind the splash.
    rootViewController = std::make_shared<QVSNavigationController>(mainController);

    startVC = std::make_shared<QVSStartViewController>();
    startVC->delegate = this;
    // The main frame is already built but stays out of the window until
    // startViewControllerAnimateFinish or guideFinish makes it the root.
    window->setRootViewController(startVC);

    errorView = std::make_shared<QVSServerErrorView>(qvs::Rect{0, 0, kErrorViewWidth, 0});
    const qvs::Rect bounds = window->bounds();
    errorView->setCenter({bounds.size.width * 0.5, bounds.size.height * 0.5});
}

void QVSAppDelegate::startViewControllerAnimateFinish() {
    auto guide = qvs::UserDefaults::standard().objectForKey(kGuideKey);
    // A missing key, a value that is not text and a different version all lead to the guide.
    // Changing kGuideVersion therefore shows the guide again to users who have finished it before.
    if (guide && guide->is_string() && guide->get<std::string>() == kGuideVersion) {
        window->setRootViewController(rootViewController);
        startMessagePollIfSignedIn();
    } else {
        guideVC = std::make_shared<QVSGuideViewController>();
        guideVC->delegate = this;
        window->setRootViewController(guideVC);
    }
}

void QVSAppDelegate::guideFinish() {
    // A drag past the last page reports on every move; the first report ends the guide.
    if (!guideVC) return;
    // Stored when the guide ends, not when it starts, so an app closed halfway through shows the
    // guide again at the next launch.
    qvs::UserDefaults::standard().setString(kGuideKey, kGuideVersion);
    auto fade = qvs::Transition::make(qvs::TransitionType::Fade);
    fade->duration = kGuideFadeDuration;
    // The fade is added to the window's layer before the root is exchanged, so that the exchange
    // is what it animates.
    window->layer().addAnimation(fade, qvs::Transition::kTransitionKey);
    window->setRootViewController(rootViewController);
    startMessagePollIfSignedIn();
    // Comes last and arms the test at the top: later reports from the same drag find no guide and
    // return. The guide holds itself until the next run loop turn, so it can be released here
    // although it is still inside its own call.
    guideVC.reset();
}

void QVSAppDelegate::startMessagePollIfSignedIn() {
    // userCenter is null before initResource has run; without a signed-in user there are no
    // messages to count.
    if (userCenter && userCenter->getCurrentUser()) QVSGetMessageCountHandler::shareInstance().getUserMessageCount();
}

void QVSAppDelegate::didSelectedViewController(qvs::ViewController& controller, int index) {
    // Tabs 0 and 1 refresh by age, each with its own flag and its own stored time. Tab 3 is only
    // announced by a notification, and listeners decide what to do.
    switch (index) {
    case 0:
        refreshTab(controller, isFirst, kMainTabTimeKey);
        break;
    case 1:
        refreshTab(controller, isFirst2, kLiveTabTimeKey);
        break;
    case 3:
        qvs::NotificationCenter::defaultCenter().post(QVSTABCLICKNOTIFICATION);
        break;
    default:
        // The community tab keeps its own refresh times per list.
        break;
    }
}

// first is the caller's flag, taken by reference so that clearing it at the end lasts. The first
// selection after launch refreshes whatever time is stored; later ones go by the time under
// timeKey, which survives between launches.
void QVSAppDelegate::refreshTab(qvs::ViewController& controller, bool& first, const char* timeKey) {
    auto refresh = [&] {
        if (auto* list = dynamic_cast<QVSTableViewDelegate*>(&controller)) list->refreshTable(true);
        // Written right after the refresh call, whatever comes of it, so a refresh that fails
        // still starts a new waiting period.
        qvs::UserDefaults::standard().setObject(timeKey, nowSeconds());
    };
    if (first) {
        refresh();
    } else {
        auto stored = qvs::UserDefaults::standard().objectForKey(timeKey);
        if (stored && stored->is_number()) {
            // The fraction is cut off before the comparison: 1200.9 seconds become 1200, which is
            // not more than 1200, and the tab keeps its content, while 1201 refreshes. A clock
            // that was set back gives a negative value and no refresh.
            const double elapsed = std::trunc(qvs::secondsSince1970(DateExtension::now()) - stored->get<double>());
            if (elapsed > kTabRefreshSeconds) refresh();
        } else {
            // Without a usable stored time the content counts as out of date.
            refresh();
        }
    }
    first = false;
}

void QVSAppDelegate::handleMessage(const qvs::Notification& notification) {
    if (notification.name == QVSCANCELMESSAGECOUNTNOTIFICATION) {
        mineTips->setHidden(true);
        return;
    }
    if (!notification.object.is_number()) return;
    // A fractional count is cut towards zero, so 12.9 becomes 12 and 0.9 becomes 0.
    const long long count = notification.object.is_number_float()
                                ? static_cast<long long>(notification.object.get<double>())
                                : notification.object.get<long long>();
    const int n = static_cast<int>(count);
    // Zero leaves the badge as it stands; it is the cancel notification that hides it.
    if (n == 0) return;
    mineTips->setHidden(false);
    // 99 shows as "99", 100 as "N".
    mineTips->setText(n < 100 ? std::to_string(n) : std::string("N"));
}

// errorView and window must exist. message must not refer to an element of errorMessageArray,
// because the removal shifts the elements while it still compares them with message.
void QVSAppDelegate::showQueued(const std::string& message) {
    errorView->showTips(message, *window);
    errorMessageArray.erase(std::remove(errorMessageArray.begin(), errorMessageArray.end(), message),
                            errorMessageArray.end());
}

void QVSAppDelegate::serverErrorHandle(const qvs::Notification& notification) {
    // Recursive, so a notification posted on the same thread while a toast is being put up can
    // enter here again instead of blocking on its own lock.
    std::lock_guard<std::recursive_mutex> lock(errorMessageLock_);
    const bool onScreen = errorView && errorView->superview() != nullptr;
    // The server's own message: a text of any other kind counts as none.
    const auto posted = qvs::JsonField::stringOf(&notification.object);
    if (posted && !StringExtension::trim(*posted).empty()) {
        const std::string& message = *posted;
        // With nothing on screen, A is queued, shown and taken off again at once. While A shows, B
        // and C wait and D is dropped, because two are waiting already. If two wait while nothing
        // shows, the new message is shown without having been queued.
        if (errorMessageArray.size() < kMaxWaitingMessages) errorMessageArray.push_back(message);
        if (!onScreen) showQueued(message);
        return;
    }
    // Nothing, or blanks: a toast has ended; the next waiting message goes up.
    if (onScreen || errorMessageArray.empty()) return;
    // A copy, not a reference: showQueued removes this element from the array while it still needs
    // the text.
    const std::string next = errorMessageArray.front();
    if (!StringExtension::trim(next).empty()) {
        showQueued(next);
    } else {
        // Texts queued above are never blank. One put into the public array from elsewhere is
        // dropped here without a toast, or it would block the messages behind it.
        errorMessageArray.erase(std::remove(errorMessageArray.begin(), errorMessageArray.end(), next),
                                errorMessageArray.end());
    }
}

std::optional<bool> QVSAppDelegate::applicationOpenURL(qvs::Application&, const std::string& url,
                                                       const std::string& sourceApplication,
                                                       const nlohmann::json& annotation) {
    // The factory's answer goes back to the application unchanged, here and in the shorter form
    // below.
    return QVSThirdPartyFactory::handleOpenURL(url, sourceApplication, annotation, nullptr);
}

std::optional<bool> QVSAppDelegate::applicationHandleOpenURL(qvs::Application&, const std::string& url) {
    return QVSThirdPartyFactory::handleOpenURL(url, nullptr);
}
