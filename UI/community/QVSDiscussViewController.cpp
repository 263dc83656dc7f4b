#include "UI/community/QVSDiscussViewController.h"

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/frame/QVSAppDelegate.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

constexpr double kCommunitySendWidth = 33;
constexpr double kCommunitySendInset = 16;
constexpr double kCommunitySendEnlarge = 15;
constexpr double kCommunityStripHeight = 38;

}  // namespace

QVSDiscussViewController::QVSDiscussViewController() = default;
QVSDiscussViewController::~QVSDiscussViewController() = default;

void QVSDiscussViewController::viewDidLoad() {
    naviTitle = std::string("社区");
    const double bar = navigationBarHeight();
    sendButton_ = std::make_shared<qvs::Button>(
        Rect{qvs::Screen::width() - kCommunitySendInset - kCommunitySendWidth, 0, kCommunitySendWidth, bar});
    sendButton_->setTitle(std::string("发帖"), qvs::ControlState::Normal);
    sendButton_->titleLabel()->setFont(qvs::Font::systemFont(16));
    sendButton_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    sendButton_->addTarget(this, [this](qvs::Control& sender) { sendClick(static_cast<qvs::Button&>(sender)); },
                           qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*sendButton_, 0, kCommunitySendEnlarge, 0, kCommunitySendEnlarge);
    rightView = sendButton_;
    // A tab has nothing to go back to.
    backBtn = std::make_shared<qvs::View>();
    backBtn->setHidden(true);

    QVSBasicViewController::viewDidLoad();

    allViewController = makeList(0, "全部", 0, 108);
    newViewController = makeList(1, "最新", 108, 107);
    goodViewController = makeList(2, "精华", 215, 105);
    scrollViewController = std::make_shared<QVSScrollViewController>(
        std::vector<std::shared_ptr<qvs::ViewController>>{allViewController, newViewController, goodViewController});
    addChildViewController(scrollViewController);
    scrollViewController->view()->setFrame({0, bar, view()->bounds().width(), view()->bounds().height()});
    view()->addSubview(scrollViewController->view());

    addNavigationBar();
    // The bar places its views at its own margins; "发帖" sits 16 points in.
    sendButton_->setFrame(
        {qvs::Screen::width() - kCommunitySendInset - kCommunitySendWidth, 0, kCommunitySendWidth, bar});
}

std::shared_ptr<QVSDisgussTabViewController> QVSDiscussViewController::makeList(long type, const char* title, double x,
                                                                               double width) {
    auto list = std::make_shared<QVSDisgussTabViewController>();
    list->setType(type);
    list->scrollTopButton = QVSTopBarSelectView::makeStripButton(title, x, width, kCommunityStripHeight);
    return list;
}

void QVSDiscussViewController::sendClick(qvs::Button& sender) {
    sender.setAlpha(1.0);
    QVSAppDelegate* app = QVSAppDelegate::shared();
    QVSUserDataCenter& users = app && app->userCenter ? *app->userCenter : QVSUserDataCenter::shareInstance();
    if (!users.getCurrentUser()) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Post);
        return;
    }
    if (auto& composer = CommunityOpeners::screens().postComposer) DiaryListSupport::pushOnRoot(*this, composer());
}
