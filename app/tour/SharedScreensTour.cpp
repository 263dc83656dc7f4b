// The shared screens: the paged container with three pages, a web page, the about screen and
// the profile's multi-select grid.

#include <memory>
#include <string>
#include <vector>

#include "UI/account/QVSMineSelectItemViewController.h"
#include "UI/basicUI/QVSAboutViewController.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/basicUI/QVSSelectView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/lists/ScrollView.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "basicframework/ColorExtension.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

namespace {

// Height given to the three tab buttons, which the paged screen lays side by side.
constexpr double kSharedTourStripHeight = 38;

// One page of the container: a label saying which.
class SharedTourPage : public QVSBasicViewController {
public:
    // The page brings its own tab button, made here so that it exists before the page's view is
    // loaded. The title is read from text_, since text has already been moved from. Grey marks the
    // normal state and the hex colour the selected one.
    SharedTourPage(std::string text, const qvs::Rect& buttonFrame) : text_(std::move(text)) {
        scrollTopButton = std::make_shared<qvs::Button>(buttonFrame);
        scrollTopButton->setTitle(text_, qvs::ControlState::Normal);
        scrollTopButton->setTitleColor(qvs::Color::white(0.5), qvs::ControlState::Normal);
        scrollTopButton->setTitleColor(ColorExtension::colorWithHexString("#fb7c6b"), qvs::ControlState::Selected);
    }
    void loadView() override {
        QVSBasicViewController::loadView();
        auto label = std::make_shared<qvs::Label>(qvs::Rect{0, 160, 320, 40});
        label->setText(text_ + "的帖子");
        label->setTextAlignment(qvs::TextAlignment::Center);
        label->setFont(qvs::Font::systemFont(20));
        view()->addSubview(label);
        // The floor filter and its share-style sibling, as a record page shows them.
        view()->addSubview(std::make_shared<QVSSelectView>(qvs::Rect{0, 260, 320, 80}));
        view()->addSubview(QVSSelectView::initWithShareSecretStyle({0, 340, 320, 80}));
    }

private:
    std::string text_;
};

// Embeds the container below its own bar, as the community tab does.
class SharedTourPagedScreen : public QVSBasicViewController {
public:
    // The back button and the container with its pages are made here, so both exist by the time
    // viewDidLoad embeds the container.
    SharedTourPagedScreen() {
        naviTitle = "社区";
        auto back = std::make_shared<qvs::Button>(qvs::Rect{0, 27, 30, 30});
        back->setBackgroundImage(qvs::Image::named(kBackPicture), qvs::ControlState::Normal);
        back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
        backBtn = back;
        std::vector<std::shared_ptr<qvs::ViewController>> pages;
        const char* names[] = {"最新", "精华", "热门"};
        // Each button takes a third of the 320 width: the third one starts at about 213.3 and ends
        // at 320. The 320.0 keeps the division fractional; whole numbers would give 106 each and
        // leave two points free at the right.
        for (int i = 0; i < 3; ++i)
            pages.push_back(std::make_shared<SharedTourPage>(
                names[i], qvs::Rect{320.0 / 3 * i, 0, 320.0 / 3, kSharedTourStripHeight}));
        container = std::make_shared<QVSScrollViewController>(pages);
    }
    void viewDidLoad() override {
        // Has to come first: the next line uses navigationBar without a null check.
        QVSBasicViewController::viewDidLoad();
        navigationBar->backBtn()->setFrame({9, 27, 30, 30});
        double top = navigationBarHeight();
        qvs::Rect bounds = view()->bounds();
        addChildViewController(container);
        // The container fills what is left under the bar: bounds 568 high with a bar of 64 put it
        // at y 64 with a height of 504.
        container->view()->setFrame({0, top, bounds.width(), bounds.height() - top});
        view()->addSubview(container->view());
        addNavigationBar();
    }
    std::shared_ptr<QVSScrollViewController> container;
};

}  // namespace

void sharedScreensTour(HeadlessTour& tour) {
    auto paged = std::make_shared<SharedTourPagedScreen>();
    tour.push(paged);
    tour.shoot("paged-container-first");
    tour.swipeLeft();
    tour.shoot("paged-container-swiped");
    // Index 2 is the last of the three pages given to the container; with fewer pages this would
    // read past the end.
    tour.tap(*paged->container->topBar()->buttons()[2], "third tab");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("paged-container-third");

    auto web = std::make_shared<QVSWebViewController>();
    web->naviTitle = std::string("活动详情");
    web->urlString = qvs::Settings::shared().string("apiHost") + "/m/agreement";
    tour.push(web);
    // The page and its pictures come over the network: wait for them (bounded), then draw.
    auto loaded = [&] { return !web->webView()->isLoading() && !qvs::ImageManager::shared().isRunning(); };
    // Both the web view and the image manager must be idle. The bound is twice the usual wait, 10
    // seconds, and the result is not checked, so a slow page is pictured as far as it got.
    qvs::RunLoop::main().runUntil(loaded, 2 * kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("web-page");
    web->webView()->scrollView().setContentOffset({0, 900});
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("web-page-scrolled");

    tour.push(std::make_shared<QVSAboutViewController>());
    tour.shoot("about");

    auto select = std::make_shared<QVSMineSelectItemViewController>();
    select->userType = 1;
    select->naviTitle = std::string("美过哪里");
    select->content = "哪些部位做过美丽整形?";
    // Starts as an empty list rather than a null pointer, so the choices in the picture come from
    // the taps below.
    select->selectItem = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    tour.push(select);
    // The indexes are long to match the text made from them for the failure line. An index without
    // a button is passed over, and the picture is still taken.
    for (long index : {0L, 4L})
        if (qvs::Button* button = select->itemButton(index)) tour.tap(*button, "item " + std::to_string(index));
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("multi-select");
}
