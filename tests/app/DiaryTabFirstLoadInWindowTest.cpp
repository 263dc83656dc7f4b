// A new user in a real window over a sample server: the 变美记 tab tapped while its list loads
// for the first time, then 选项目 a moment later (0.1 to 0.3 s, a person's pace). The first
// page's cards grew from nothing inside an animation, one picture was drawn into a rect of a
// thousandth of a point, and Cairo's error on the window's pixels left the window grey for good.
// Afterwards the window must still show its header and tab bar as the views draw them, and take
// a tap on 社区.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSTabbarController.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "tests/app/AppWindowTest.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

constexpr double kHeaderHeight = 64;
constexpr double kTabBarHeight = 49;

class DiaryTabFirstLoadInWindowTest : public AppWindowTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder_ = std::filesystem::temp_directory_path() / ("qvs-diaryfirst-" + std::to_string(::getpid()));
        server_ = startSampleServer(folder_, 5);
        resetAppForSampleServer();
        launchPastSplashInWindow();
    }
    void TearDown() override {
        AppWindowTest::TearDown();
        resetSampleUsers();
        if (server_) stopSampleServer(server_, folder_);
    }

    // The share of points of the band (rows of window points) where the X server shows what
    // the window's views draw now, within a little for the scaling to the window.
    double agreement(double top, double height) {
        Window& window = *app->window;
        window.layoutTree();
        Canvas reference(window.bounds().size, host.zoom(), PixelFormat::RGB);
        if (!reference.isValid()) return 0;
        renderView(window, reference);
        const ImagePtr drawn = reference.makeImage();
        int agreeing = 0, points = 0;
        for (double y = top + 3; y < top + height - 3; y += 7) {
            for (double across = 3; across < window.bounds().width() - 3; across += 11) {
                const int px = int(across * host.zoom()), py = int(y * host.zoom());
                const Rgb shown = x->pixel(host.nativeWindowId(), px, py);
                const Rgba8 meant = drawn->bitmap().pixel(px, py);
                ++points;
                if (std::abs(shown.r - meant.r) <= 40 && std::abs(shown.g - meant.g) <= 40 &&
                    std::abs(shown.b - meant.b) <= 40)
                    ++agreeing;
            }
        }
        return points ? double(agreeing) / points : 0;
    }
    // The header and the tab bar on the X server are what the views draw.
    bool headerAndTabBarShow() {
        const double height = app->window->bounds().height();
        return agreement(0, kHeaderHeight) >= 0.9 && agreement(height - kTabBarHeight, kTabBarHeight) >= 0.9;
    }

    std::filesystem::path folder_;
    std::unique_ptr<sample::SampleServer> server_;
};

TEST_P(DiaryTabFirstLoadInWindowTest, TheWindowStillShowsItsHeaderAndTabBarAndTakesATap) {
    const double gap = GetParam();
    std::shared_ptr<QVSLiveViewController> tab;
    for (const auto& controller : app->mainController->controllers)
        if (auto live = std::dynamic_pointer_cast<QVSLiveViewController>(controller)) tab = live;
    ASSERT_TRUE(tab);
    ASSERT_TRUE(pumpUntil([&] { return host.framesDrawn() > 1; }));

    // The diary tab's button: the second 80-point cell of the bar at the bottom.
    click({120, 543});
    const auto tapped = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 1 && tab->choiceButton() &&
                                       tab->choiceButton()->window(); }));
    // 选项目 at a person's pace after the tab, its list still loading.
    pumpUntil([&] { return std::chrono::steady_clock::now() - tapped >= std::chrono::duration<double>(gap); });
    click(middleOf(*tab->choiceButton()));
    ASSERT_TRUE(pumpUntil([&] { return tab->rowCount() > 0 && !tab->isRefreshing(); })) << "the list did not load";

    EXPECT_TRUE(pumpUntil([&] { return headerAndTabBarShow(); }))
        << "header " << agreement(0, kHeaderHeight) << ", tab bar "
        << agreement(app->window->bounds().height() - kTabBarHeight, kTabBarHeight);
    EXPECT_EQ(host.framesFailed(), 0u);

    // The community tab's button: the third cell. While the item panel is open its shade takes the
    // first tap and closes; a person taps again.
    auto switched = [&] { return app->mainController->selectedIndex() == 2; };
    click({200, 543});
    ASSERT_TRUE(pumpUntil([&] { return switched() || !tab->selectView() || !tab->selectView()->window(); }));
    if (!switched()) click({200, 543});
    ASSERT_TRUE(pumpUntil(switched)) << "the tap on 社区 was not taken";
    EXPECT_TRUE(pumpUntil([&] { return headerAndTabBarShow(); }))
        << "社区 does not show";
    EXPECT_EQ(host.framesFailed(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, DiaryTabFirstLoadInWindowTest, ::testing::Values(0.1, 0.2, 0.3));

}  // namespace
}  // namespace qvs::test
