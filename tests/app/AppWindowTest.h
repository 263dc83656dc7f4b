#pragma once
// The fixture of tests that run the app in a real window: an Xvfb of the test process's own (a
// free display number), the SDL2 window host on the real clock, and a person's pointer and
// keyboard through the X server's test extension, never through the input driver.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/support/ClockAndReplies.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTestClient.h"

namespace qvs::test {

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!findProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(VirtualDisplay::shared()) << "Xvfb did not start";
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
        Application::shared().resetForTesting();
        QVSNetworkManager::resetForTesting();
        x = std::make_unique<XTestClient>(VirtualDisplay::shared()->name());
        ASSERT_TRUE(x->isOpen());
    }
    void TearDown() override {
        host.close();
        app.reset();
        x.reset();
        QVSGetMessageCountHandler::shareInstance().resetForTesting();
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        Application::shared().resetForTesting();
        QVSNetworkManager::resetForTesting();
        Settings::shared().resetForTesting();
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
    }
    // Runs the window until `done` holds: a hang guard of real seconds, not a wait for a time.
    bool pumpUntil(const std::function<bool()>& done, double seconds = kHangGuardSeconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            host.pumpOnce();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The window runs on for a real while (a finger held, the gap between two taps).
    void pumpFor(double seconds) { pumpUntil([] { return false; }, seconds); }
    // Runs the window until `done` on a manual clock that moves on, a frame at a time, only while
    // no reply of the app's engines is on its way: what the app bounds on its clock (an ending's
    // wait for what was sent) waits for a busy machine's answers as for a quick one's. The steady
    // clock comes back when the test ends.
    bool pumpHoldingTheClockForReplies(const std::function<bool()>& done) {
        RunLoop& loop = RunLoop::main();
        loop.useManualClock(loop.now());
        return pumpUntil([&] {
            if (done()) return true;
            if (!replyComing()) loop.advance(RunLoop::kManualStep);
            return false;
        }, kHangGuardSeconds);
    }
    void click(Point p) {
        const int px = int(p.x * host.zoom()), py = int(p.y * host.zoom());
        x->button(host.nativeWindowId(), px, py, true);
        pumpFor(0.1);
        x->button(host.nativeWindowId(), px, py, false);
    }
    // A click on a view waits until the lists it lies in are at rest and a finger at its middle
    // would reach it, as a person waits: a tap on a list still moving (after a drag, springing
    // back from its end, or scrolling to an offset it was given) only stops it, and an animation
    // that takes no touches (a screen sliding in) drops clicks; on a busy machine either can
    // outlast any fixed pause.
    void click(const View& view) {
        if (waitForRest(view) && waitToReach(view, [&] { return middleOf(view); })) click(middleOf(view));
    }
    bool waitForRest(const View& view) {
        auto moving = [&] {
            for (const View* v = view.superview(); v; v = v->superview()) {
                auto* list = dynamic_cast<const ScrollView*>(v);
                if (list && !atRest(*list)) return true;
            }
            return false;
        };
        if (pumpUntil([&] { return !moving(); }, kHangGuardSeconds)) return true;
        ADD_FAILURE() << "the list under the " << typeid(view).name() << " never came to rest";
        return false;
    }
    // A list no finger holds and that neither glides nor scrolls to an offset it was given.
    static bool atRest(const ScrollView& list) {
        return !list.isTracking() && !list.isDragging() && !list.isDecelerating() && !list.isAnimatingScroll();
    }
    // A view that takes no touches itself (a label) is reached through the nearest view above it
    // that does: a finger at its middle lands there, and the touch goes on from there (a row's
    // selection).
    bool reachable(const View& view) { return reachable(view, middleOf(view)); }
    bool reachable(const View& view, Point place) {
        Window* window = view.window();
        if (!window) return false;
        window->layoutTree();
        View* hit = window->hitTest(place, nullptr);
        if (!hit) return false;
        if (hit == &view || hit->isDescendantOfView(&view)) return true;
        const View* taker = &view;
        while (taker && !taker->isUserInteractionEnabled()) taker = taker->superview();
        return taker == hit;
    }
    // Waits until a finger at `place` (where the view is meant to be touched) reaches the view;
    // after the hang guard, fails naming what is there instead.
    bool waitToReach(const View& view, const std::function<Point()>& place) {
        if (pumpUntil([&] { return reachable(view, place()); }, kHangGuardSeconds)) return true;
        const Point at = place();
        View* hit = view.window() ? view.window()->hitTest(at, nullptr) : nullptr;
        ADD_FAILURE() << "no finger reaches the " << typeid(view).name() << " at " << at.x << "," << at.y << ": "
                      << (hit ? typeid(*hit).name() : "nothing") << " is there";
        return false;
    }
    // Two quick clicks at one place. The window host stamps each touch with the clock when it
    // takes the event in, so the four button events go to the window at once and it takes them
    // in one turn: a gap between them in real time, which a busy machine stretches past the
    // double-tap interval, would make two single taps of them.
    void doubleClick(Point p) {
        x->clicks(host.nativeWindowId(), int(p.x * host.zoom()), int(p.y * host.zoom()), 2);
    }
    // A drag meant for a view starts once a finger at `from` reaches it: a list that animates
    // its header takes no touches meanwhile, and the drag would go to whatever lies beneath.
    void drag(const View& on, Point from, Point to, int steps = 12) {
        if (waitToReach(on, [&] { return from; })) drag(from, to, steps);
    }
    // The left button held from `from` to `to` in even steps of a real 20 ms each.
    void drag(Point from, Point to, int steps = 12) {
        auto pixel = [&](Point p) { return std::pair{int(p.x * host.zoom()), int(p.y * host.zoom())}; };
        auto [fx, fy] = pixel(from);
        x->button(host.nativeWindowId(), fx, fy, true);
        pumpFor(0.05);
        for (int i = 1; i <= steps; ++i) {
            double f = double(i) / steps;
            auto [px, py] = pixel({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            x->move(host.nativeWindowId(), px, py);
            pumpFor(0.02);
        }
        auto [tx, ty] = pixel(to);
        x->button(host.nativeWindowId(), tx, ty, false);
    }
    // Types through the keyboard; the window takes in the keys mapped for the text meanwhile.
    void type(const std::string& text) {
        x->type(text, [this] { pumpFor(0.3); });
    }
    void openWindow() {
        WindowHost::Options options;
        options.zoom = 1;
        ASSERT_TRUE(host.open(app->window, options)) << host.error();
    }
    std::shared_ptr<QVSAppDelegate> launch() {
        app = std::make_shared<QVSAppDelegate>();
        Application::shared().setDelegate(app);
        EXPECT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
        return app;
    }
    // The app launched with its guide seen, in the window, past its splash.
    void launchPastSplashInWindow() {
        UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, QVSAppDelegate::kGuideVersion);
        launch();
        openWindow();
        ASSERT_TRUE(pumpUntil([&] { return app->window->rootViewController() == app->rootViewController; }, kHangGuardSeconds))
            << "the splash did not end";
    }
    // The middle of a view, in window points.
    static Point middleOf(const View& view) { return view.convertPointToView(view.bounds().center(), nullptr); }

    std::shared_ptr<QVSAppDelegate> app;
    TempSandbox sandbox;
    std::unique_ptr<XTestClient> x;
    WindowHost host;
};

}  // namespace qvs::test
