// The splash screen's timing on the manual clock: the logo in 1 s, the slogan after 0.83 s
// for 1.17 s, the delegate told 0.5 s after the slogan's animation ended.

#include <gtest/gtest.h>

#include <memory>

#include "UI/frame/QVSStartViewController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs::test {
namespace {

struct StartDelegateRecorder : QVSStartViewControllerDelegate {
    int finished = 0;
    void startViewControllerAnimateFinish() override { ++finished; }
};

class SplashTest : public UiTest {
protected:
    void show() {
        splash = std::make_shared<QVSStartViewController>();
        splash->delegate = &recorder;
        host = std::make_unique<HeadlessHost>();
        host->setRootViewController(splash);
        host->settle();
    }
    StartDelegateRecorder recorder;
    std::shared_ptr<QVSStartViewController> splash;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(SplashTest, LogoThenSloganThenTheDelegateAtTwoAndAHalfSeconds) {
    show();
    ASSERT_TRUE(splash->qvsView->image()) << "qvs@2x.png";
    ASSERT_TRUE(splash->titleView->image()) << "qvs_title@2x.png";
    ASSERT_TRUE(splash->backgroundView->image()) << "Default-568h@2x.png";
    EXPECT_EQ(splash->backgroundView->frame(), (Rect{0, 0, 320, 568}));
    // Model values are the end values at once; the animations carry the timing.
    EXPECT_EQ(splash->qvsView->frame(), (Rect{123, 498, 73, 22}));
    EXPECT_EQ(splash->titleView->frame(), (Rect{90, 529, 140, 12}));
    EXPECT_EQ(splash->qvsView->alpha(), 1);
    EXPECT_EQ(splash->titleView->alpha(), 1);
    // What is drawn: (logo alpha, logo y, slogan alpha, slogan y) at moments after appearing.
    struct Shown {
        double at;
        double logoAlpha, logoY, titleAlpha, titleY;
        double tolerance;
    };
    const Shown shown[] = {
        {0, 0, 484, 0, 516, 0.01},
        {0.8, -1, -1, 0, 516, 0.01},  // the slogan waits 0.83 s
        {1.0, 1, 498, -1, -1, 0.01},  // the logo is in place after 1 s
        {1.415, 1, 498, 0.5, 522.5, 0.02},  // the slogan halfway, linearly
        {2.0, 1, 498, 1, 529, 0.01},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.at);
        const LayerState logo = splash->qvsView->layer().presentationState(s.at);
        const LayerState title = splash->titleView->layer().presentationState(s.at);
        if (s.logoAlpha >= 0) {
            EXPECT_NEAR(logo.opacity, s.logoAlpha, s.tolerance);
        }
        if (s.logoY >= 0) {
            EXPECT_NEAR(logo.position.y - 11, s.logoY, s.tolerance * 14);
        }
        if (s.titleAlpha >= 0) {
            EXPECT_NEAR(title.opacity, s.titleAlpha, s.tolerance);
        }
        if (s.titleY >= 0) {
            EXPECT_NEAR(title.position.y - 6, s.titleY, s.tolerance * 13);
        }
    }
    const LayerState halfLogo = splash->qvsView->layer().presentationState(0.5);
    EXPECT_GT(halfLogo.opacity, 0.1);
    EXPECT_LT(halfLogo.opacity, 0.9);

    struct Step {
        double at;
        int finished;
    };
    const Step steps[] = {{1.0, 0}, {2.0, 0}, {2.49, 0}, {2.51, 1}, {10, 1}};
    double now = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        host->advance(step.at - now);
        now = step.at;
        EXPECT_EQ(recorder.finished, step.finished);
    }
}

TEST_F(SplashTest, AnInterruptedSloganStillReportsHalfASecondAfterItsEnd) {
    show();
    host->advance(1.5);
    // Newer animations of the slogan's place and opacity end the first one early (not finished).
    View::animate(0.1, [&] {
        splash->titleView->setAlpha(0.5);
        splash->titleView->setFrame({90, 520, 140, 12});
    });
    host->advance(0.45);
    EXPECT_EQ(recorder.finished, 0);
    host->advance(0.1);
    EXPECT_EQ(recorder.finished, 1);
}

TEST_F(SplashTest, ASplashWithoutDelegateOrGoneBeforeTheEndTellsNobody) {
    show();
    splash->delegate = nullptr;
    host->advance(3);
    EXPECT_EQ(recorder.finished, 0);

    show();
    host->advance(2.2);
    host->setRootViewController(nullptr);
    splash.reset();
    host->advance(1);
    EXPECT_EQ(recorder.finished, 0);
}

}  // namespace
}  // namespace qvs::test
