/*
 * Keeps one process-wide application state and turns host calls into life events. Each life step
 * updates the state, calls the delegate if there is one, and posts a notification, so observers
 * run after the delegate has. The larger steps are built from smaller ones: launching and
 * returning to the foreground both end by becoming active, entering the background first resigns
 * active, and terminating first enters the background. A process normally starts by registering a
 * delegate factory under a name, which the entry function looks up before running the loop.
 * Windows are held as plain pointers, so a window has to be removed before it goes away.
 */
#include "platform/ui/view/Application.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

// The table is built on first use, so a registration made during static initialization in another
// source file still finds it constructed.
std::map<std::string, Application::DelegateFactory>& delegateClasses() {
    static std::map<std::string, Application::DelegateFactory> classes;
    return classes;
}

std::string schemeOf(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    // The cast to unsigned char matters because std::tolower is undefined for negative values,
    // which a non-ASCII byte can be where char is signed.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

}  // namespace

bool ApplicationDelegate::applicationDidFinishLaunching(Application&, const nlohmann::json&) { return true; }

std::optional<bool> ApplicationDelegate::applicationOpenURL(Application&, const std::string&, const std::string&,
                                                            const nlohmann::json&) {
    return std::nullopt;
}

std::optional<bool> ApplicationDelegate::applicationHandleOpenURL(Application&, const std::string&) {
    return std::nullopt;
}

Application& Application::shared() {
    static Application app;
    return app;
}

// ---- Windows ----

void Application::addWindow(Window* window) {
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void Application::removeWindow(Window* window) {
    // Clearing the key window along with the list entry keeps the status bar setters from
    // redrawing through a stale pointer. No other window is promoted in its place.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (keyWindow_ == window) keyWindow_ = nullptr;
}

void Application::setKeyWindow(Window* window) { keyWindow_ = window; }

// ---- Status bar ----

void Application::setStatusBarHidden(bool hidden, bool) {
    // An unchanged value returns early, so repeated calls cost no redraw.
    if (statusBarHidden_ == hidden) return;
    statusBarHidden_ = hidden;
    if (keyWindow_) keyWindow_->setNeedsRedraw();
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    if (statusBarStyle_ == style) return;
    statusBarStyle_ = style;
    if (keyWindow_) keyWindow_->setNeedsRedraw();
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation, bool) {
    if (statusBarOrientation_ == orientation) return;
    statusBarOrientation_ = orientation;
    if (keyWindow_) keyWindow_->setNeedsRedraw();
}

Rect Application::statusBarFrame() const {
    if (statusBarHidden_) return {};
    return {0, 0, Screen::main().bounds().width(), Screen::kStatusBarHeight};
}

void Application::endIgnoringInteractionEvents() {
    // Stopping at zero keeps a surplus end call from cancelling out the next begin: at -1, one
    // begin would only reach 0 and touches would stay on.
    if (ignoringInteraction_ > 0) --ignoringInteraction_;
}

// ---- URLs ----

bool Application::openURL(const std::string& url) {
    // Recorded before the check, so a URL that no app handles is listed too.
    openedURLs_.push_back(url);
    return canOpenURL(url);
}

bool Application::canOpenURL(const std::string& url) const {
    std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    if (scheme == "http" || scheme == "https" || scheme == "tel" || scheme == "mailto" || scheme == "itms-apps")
        return true;
    return installedSchemes_.count(scheme) > 0;
}

void Application::setInstalledScheme(const std::string& scheme, bool installed) {
    // The added colon lets schemeOf do the lower-casing, so "Weixin" is stored as "weixin" and
    // matches what canOpenURL looks up.
    std::string key = schemeOf(scheme + ":");
    if (installed) installedSchemes_.insert(key);
    else installedSchemes_.erase(key);
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                 const nlohmann::json& annotation) {
    // This copy keeps the delegate alive through the call even if its own handler replaces it. The
    // life events below do the same.
    auto keep = delegate_;
    if (!keep) return false;
    // Only an empty optional falls through to the older call; an explicit false is a final answer.
    if (auto handled = keep->applicationOpenURL(*this, url, sourceApplication, annotation)) return *handled;
    if (auto handled = keep->applicationHandleOpenURL(*this, url)) return *handled;
    return false;
}

// ---- Life ----

void Application::post(const char* name) { NotificationCenter::defaultCenter().post(name); }

bool Application::finishLaunching(const nlohmann::json& options) {
    auto keep = delegate_;
    // Reset here so that becomeActive below does not return early on an application that is
    // already active.
    state_ = ApplicationState::Inactive;
    // The delegate's answer is only passed back to the caller; a false neither skips the
    // notification nor prevents activation.
    bool result = keep ? keep->applicationDidFinishLaunching(*this, options) : true;
    post(kApplicationDidFinishLaunchingNotification);
    becomeActive();
    return result;
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    auto keep = delegate_;
    // Set before the delegate is called, so the delegate and the observers already see Active.
    state_ = ApplicationState::Active;
    if (keep) keep->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    auto keep = delegate_;
    if (keep) keep->applicationWillResignActive(*this);
    post(kApplicationWillResignActiveNotification);
    // Changed last, unlike in becomeActive: the delegate and the observers still read Active while
    // being told that it is about to end.
    state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    resignActive();
    // Read after resignActive, since handlers there may have set another delegate.
    auto keep = delegate_;
    state_ = ApplicationState::Background;
    if (keep) keep->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    // Refusing while terminating keeps a handler that runs during terminate from bringing the
    // application back to the foreground.
    if (state_ != ApplicationState::Background || terminating_) return;
    auto keep = delegate_;
    state_ = ApplicationState::Inactive;
    if (keep) keep->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
    becomeActive();
}

void Application::receiveMemoryWarning() {
    auto keep = delegate_;
    if (keep) keep->applicationDidReceiveMemoryWarning(*this);
    auto windows = windows_;
    for (Window* w : windows)
        if (auto root = w->rootViewController()) root->sendMemoryWarningRecursively();
    post(kApplicationDidReceiveMemoryWarningNotification);
}

void Application::terminate() {
    if (terminating_) return;
    // Set before any handler runs, so a nested terminate call returns at once and each handler can
    // see that the end has begun.
    terminating_ = true;
    enterBackground();
    auto keep = delegate_;
    if (keep) keep->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

// ---- Running ----

int Application::run(std::shared_ptr<ApplicationDelegate> delegate) {
    setDelegate(std::move(delegate));
    finishLaunching(nlohmann::json::object());
    // A runner set by the host replaces the main run loop entirely, and its result becomes the
    // exit code.
    if (runner_) return runner_();
    RunLoop::main().run();
    return 0;
}

void Application::registerDelegateClass(const std::string& name, DelegateFactory factory) {
    // Registering a name again replaces the earlier factory.
    delegateClasses()[name] = std::move(factory);
}

// Registered delegate classes live outside the object and survive this reset. The windows are only
// forgotten, not destroyed.
void Application::resetForTesting() {
    delegate_.reset();
    state_ = ApplicationState::Inactive;
    windows_.clear();
    keyWindow_ = nullptr;
    statusBarHidden_ = false;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarOrientation_ = InterfaceOrientation::Portrait;
    viewControllerBasedStatusBar_ = false;
    networkActivityIndicatorVisible_ = false;
    badgeNumber_ = 0;
    ignoringInteraction_ = 0;
    terminating_ = false;
    openedURLs_.clear();
    installedSchemes_.clear();
    runner_ = nullptr;
}

int ApplicationMain(int, char**, const char* principalClassName, const char* delegateClassName) {
    // Null and "" both count as the default principal class.
    if (principalClassName && *principalClassName && std::string(principalClassName) != "Application") return 1;
    if (!delegateClassName) return 1;
    auto& classes = delegateClasses();
    auto it = classes.find(delegateClassName);
    // An empty factory is treated like an unknown name, because calling an empty std::function
    // would throw.
    if (it == classes.end() || !it->second) return 1;
    auto delegate = it->second();
    if (!delegate) return 1;
    return Application::shared().run(std::move(delegate));
}

}  // namespace qvs
