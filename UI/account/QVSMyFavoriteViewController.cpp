/*
 * Joins two list screens into one paged screen, one page for liked diaries and one for liked
 * posts. viewDidLoad does all the work: it gives each list its type and strip button, hands both
 * to the scroll controller, and puts the navigation bar in after the paged view.
 */
#include "UI/account/QVSMyFavoriteViewController.h"

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Screen.h"

QVSMyFavoriteViewController::QVSMyFavoriteViewController() = default;
QVSMyFavoriteViewController::~QVSMyFavoriteViewController() = default;

void QVSMyFavoriteViewController::viewDidLoad() {
    naviTitle = std::string(kTitle);
    backBtn = DiaryListSupport::makeBackButton(*this);

    QVSBasicViewController::viewDidLoad();

    // Each strip button takes half the screen: at 320 points, diaries cover 0 to 160 and posts 160
    // to 320. The page order given to the scroll controller below has to match this left-to-right
    // order.
    const double half = qvs::Screen::width() / 2;
    likeLiveViewController = std::make_shared<QVSLiveViewController>();
    likeLiveViewController->setLiveControllerType(QVSLiveViewController::LikedDiaries);
    likeLiveViewController->scrollTopButton = QVSTopBarSelectView::makeStripButton(kDiariesTitle, 0, half, kStripHeight);
    likeDisgussViewController = std::make_shared<QVSDisgussTabViewController>();
    likeDisgussViewController->setType(QVSDisgussTabViewController::LikedPosts);
    likeDisgussViewController->scrollTopButton =
        QVSTopBarSelectView::makeStripButton(kPostsTitle, half, half, kStripHeight);

    scrollViewController = std::make_shared<QVSScrollViewController>(
        std::vector<std::shared_ptr<qvs::ViewController>>{likeLiveViewController, likeDisgussViewController});
    addChildViewController(scrollViewController);
    const qvs::Rect bounds = view()->bounds();
    scrollViewController->view()->setFrame({0, navigationBarHeight(), bounds.width(), bounds.height()});
    view()->addSubview(scrollViewController->view());

    addNavigationBar();
    // Has to follow addNavigationBar, and is skipped when there is no bar or no back button.
    if (navigationBar && navigationBar->backBtn()) navigationBar->backBtn()->setFrame({10, 27, 30, 30});
}
