#pragma once
// The application's delegate: runs the launch (services, storage, the four tabs, the splash),
// switches the window from the splash to the first-run guide or the main frame, decides when
// the home and diary tabs refresh, keeps the mine tab's unread badge, queues server messages
// as toasts and hands URLs from the social client apps to the social factory. Screens reach
// it through shared() for rootViewController, userCenter and errorView. Main thread only.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "UI/frame/QVSGuideViewController.h"
#include "UI/frame/QVSStartViewController.h"
#include "UI/frame/QVSTabbarController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/view/Application.h"

namespace qvs {
class Button;
class Label;
class Window;
}  // namespace qvs
class QVSNavigationController;
class QVSServerErrorView;
class QVSUserDataCenter;

// Posted, without an object, whenever the mine tab is selected.
inline constexpr char QVSTABCLICKNOTIFICATION[] = "QVSTABCLICKNOTIFICATION";

class QVSAppDelegate : public qvs::ApplicationDelegate,
                       public QVSTabbarControllerDelegate,
                       public QVSStartViewControllerDelegate,
                       public QVSGuideViewControllerDelegate {
public:
    // User defaults.
    static constexpr char kGuideKey[] = "QVSPAGEGUIDEKEY";
    static constexpr char kGuideVersion[] = "1.0.0";
    static constexpr char kMainTabTimeKey[] = "QVSMAINTABTIME";
    static constexpr char kLiveTabTimeKey[] = "QVSLIVETABTIME";
    // A tab refreshes again when more than this many whole seconds have passed.
    static constexpr long long kTabRefreshSeconds = 1200;
    static constexpr double kTabButtonWidth = 80;
    static constexpr double kTabButtonHeight = 49;
    static constexpr double kErrorViewWidth = 160;
    static constexpr double kGuideFadeDuration = 0.8;
    // Toasts that may wait while one shows.
    static constexpr std::size_t kMaxWaitingMessages = 2;

    // The running application's delegate, when it is this class.
    static QVSAppDelegate* shared();

    QVSAppDelegate();
    ~QVSAppDelegate() override;

    bool applicationDidFinishLaunching(qvs::Application& app, const nlohmann::json& options) override;
    std::optional<bool> applicationOpenURL(qvs::Application&, const std::string& url,
                                           const std::string& sourceApplication,
                                           const nlohmann::json& annotation) override;
    std::optional<bool> applicationHandleOpenURL(qvs::Application&, const std::string& url) override;

    void initResource();
    void updateResources();
    void initControllers();

    void startViewControllerAnimateFinish() override;
    void guideFinish() override;
    void didSelectedViewController(qvs::ViewController& controller, int index) override;
    void handleMessage(const qvs::Notification& notification);
    void serverErrorHandle(const qvs::Notification& notification);

    std::shared_ptr<qvs::Window> window;
    std::shared_ptr<QVSTabbarController> mainController;
    std::shared_ptr<QVSNavigationController> rootViewController;
    QVSUserDataCenter* userCenter = nullptr;
    std::shared_ptr<qvs::Label> mineTips;
    std::shared_ptr<QVSGuideViewController> guideVC;
    std::shared_ptr<QVSStartViewController> startVC;
    std::shared_ptr<QVSServerErrorView> errorView;
    std::vector<std::string> errorMessageArray;
    bool isFirst = true;
    bool isFirst2 = true;

private:
    std::shared_ptr<qvs::Button> makeTabButton(int index);
    // Refresh rule of the home and diary tabs.
    void refreshTab(qvs::ViewController& controller, bool& first, const char* timeKey);
    void startMessagePollIfSignedIn();
    // Shows the message and takes every equal waiting one off the queue.
    void showQueued(const std::string& message);

    std::recursive_mutex errorMessageLock_;
};
