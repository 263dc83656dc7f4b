#pragma once
// The running application: its delegate, windows and key window, status bar, URLs it opens and
// the life events the host (or a test) delivers: launch, entering background and foreground,
// memory warnings, URLs handed over by other apps. Each event calls the delegate, then posts
// its notification (ApplicationNotifications.h). Which host runs the loop is set by the host
// (setRunner); nothing here knows whether it is headless or a window.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Geometry.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {

class Application;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// The phone's numbering, which screens compare against.
enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// Optional calls default to doing nothing; where "does it respond" matters the default answers
// nothing (std::nullopt).
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // application:didFinishLaunchingWithOptions:
    virtual bool applicationDidFinishLaunching(Application& app, const nlohmann::json& options);
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    // application:openURL:sourceApplication:annotation:, asked first; then
    // application:handleOpenURL:. Nothing means "does not implement it".
    virtual std::optional<bool> applicationOpenURL(Application&, const std::string& url,
                                                   const std::string& sourceApplication,
                                                   const nlohmann::json& annotation);
    virtual std::optional<bool> applicationHandleOpenURL(Application&, const std::string& url);
};

class Application {
public:
    static Application& shared();

    ApplicationDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    ApplicationState applicationState() const { return state_; }

    // Windows that were made visible, in order; the key window takes typing and is what hosts
    // show.
    Window* keyWindow() const { return keyWindow_; }
    std::vector<Window*> windows() const { return windows_; }

    // ---- Status bar ----
    // Whether screens decide the status bar (their preferred style and hidden state, applied as
    // they appear) or the application does. Off, as the app ships: what the app set through
    // setStatusBarHidden/setStatusBarStyle stays until it sets something else.
    bool viewControllerBasedStatusBarAppearance() const { return viewControllerBasedStatusBar_; }
    void setViewControllerBasedStatusBarAppearance(bool on) { viewControllerBasedStatusBar_ = on; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    // (0, 0, screen width, 20), or empty when hidden.
    Rect statusBarFrame() const;
    // Portrait unless a test turns the phone; the screen's size does not follow it.
    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation orientation, bool animated = false);
    bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivityIndicatorVisible_ = visible; }
    long applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(long number) { badgeNumber_ = number; }

    // Touches for every window off while a count of begin calls is unbalanced.
    void beginIgnoringInteractionEvents() { ++ignoringInteraction_; }
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }

    // ---- Opening other apps ----
    // Records the URL (nothing opens here); true when some app handles its scheme.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // Schemes of apps that count as installed ("weixin", "sinaweibo"); none by default.
    void setInstalledScheme(const std::string& scheme, bool installed);

    // ---- Events the host delivers ----
    // Calls the delegate's launch, then makes the application active.
    bool finishLaunching(const nlohmann::json& options);
    // A URL handed over by another app: the delegate's openURL..., else handleOpenURL, else false.
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                        const nlohmann::json& annotation);
    void resignActive();
    void becomeActive();
    // Will resign active, then did enter background.
    void enterBackground();
    // Will enter foreground, then did become active.
    void enterForeground();
    // The delegate, every screen in every window (didReceiveMemoryWarning), then the notification.
    void receiveMemoryWarning();
    // The app is being ended: as on the phone, where an app is always in the background before
    // it ends, it enters the background first (resigning active) unless it is there, then will
    // terminate. Once: later calls do nothing.
    void terminate();
    bool isTerminating() const { return terminating_; }

    // ---- Running ----
    using Runner = std::function<int()>;
    // How the main loop runs (the host's); the default runs RunLoop::main() until quit.
    void setRunner(Runner runner) { runner_ = std::move(runner); }
    // Launches with the delegate and runs the loop; returns the runner's result.
    int run(std::shared_ptr<ApplicationDelegate> delegate);

    // Delegate classes by name, for ApplicationMain.
    using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
    static void registerDelegateClass(const std::string& name, DelegateFactory factory);

    // Tests: no delegate, no windows, defaults back.
    void resetForTesting();

private:
    friend class Window;
    Application() = default;
    void addWindow(Window* window);
    void removeWindow(Window* window);
    void setKeyWindow(Window* window);
    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    bool viewControllerBasedStatusBar_ = false;
    bool networkActivityIndicatorVisible_ = false;
    long badgeNumber_ = 0;
    int ignoringInteraction_ = 0;
    bool terminating_ = false;
    std::vector<std::string> openedURLs_;
    std::set<std::string> installedSchemes_;
    Runner runner_;
};

// The entry point's call: makes the delegate registered under `delegateClassName` and runs the
// application with it. No principal class other than Application exists; a non-empty
// `principalClassName` other than "Application" fails. Returns 1 when the delegate class is
// unknown.
int ApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName);

}  // namespace qvs
