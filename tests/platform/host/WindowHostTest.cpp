// The SDL2 window host on a real (virtual) X display: the test starts its own Xvfb on a free
// display number, shows a small window, clicks and types (Latin and Chinese) through the X
// server's test extension, and reads the window's pixels back from the server.

#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <memory>
#include <thread>
#include <utility>

#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/WindowHost.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TextInput.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/view/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PoisoningView.h"
#include "tests/support/ReplyLatch.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTestClient.h"

namespace qvs {
namespace {

using test::ReplyLatch;

class HostField : public View, public TextInput {
public:
    using View::View;
    std::string text;
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return !text.empty(); }
    void insertText(std::string_view t) override { text += t; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
};

// Closes the host before the test's own views and counters go, whichever way the test ends.
struct Closing {
    WindowHost& host;
    ~Closing() { host.close(); }
};

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::findProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(test::VirtualDisplay::shared()) << "Xvfb did not start";
        // A real window runs in real time (earlier tests may have left the manual clock).
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
        x_ = std::make_unique<test::XTestClient>(test::VirtualDisplay::shared()->name());
        ASSERT_TRUE(x_->isOpen());
    }
    void TearDown() override {
        host_.close();
        x_.reset();
    }

    // Pumps the host (real time: the X server answers when it does) until `done`.
    bool pumpUntil(const std::function<bool()>& done, double seconds = test::kHangGuardSeconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            host_.pumpOnce();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Shows the window at one pixel per point and waits for its first frame.
    bool show(const std::shared_ptr<Window>& window) {
        window->makeKeyAndVisible();
        WindowHost::Options options;
        options.zoom = 1;
        return host_.open(window, options) && pumpUntil([&] { return host_.framesDrawn() > 0; });
    }

    // The window's pixel at a point, as the X server holds it.
    test::Rgb pixelAt(Point p) {
        return x_->pixel(host_.nativeWindowId(), int(p.x * host_.zoom()), int(p.y * host_.zoom()));
    }
    static bool near(test::Rgb c, int r, int g, int b) {
        return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8;
    }

    // A white window with a field near its bottom, shown (and `extra` in it), the pointer over
    // it (keys go to the window under the pointer) and the field focused when asked.
    std::shared_ptr<HostField> showField(bool focused, const std::shared_ptr<View>& extra = nullptr) {
        fieldWindow_ = std::make_shared<Window>(Rect{0, 0, 320, 568});
        fieldWindow_->setBackgroundColor(Color::whiteColor());
        auto field = std::make_shared<HostField>(Rect{20, 450, 280, 40});
        fieldWindow_->addSubview(field);
        if (extra) fieldWindow_->addSubview(extra);
        if (!show(fieldWindow_)) return nullptr;
        if (focused) field->becomeFirstResponder();
        x_->move(host_.nativeWindowId(), 160, 300);
        pumpUntil([] { return false; }, 0.2);
        return field;
    }

    // A person's hands on the display (`act`, on a thread of their own) while the window's
    // thread is held in a step of its loop: what they do waits at the server meanwhile.
    void whileTheLoopIsHeld(const std::function<void(test::XTestClient& hands)>& act) {
        ReplyLatch stepping, stepEnds;
        RunLoop::main().post([&] {
            stepping.release();
            stepEnds.wait(test::kHangGuardSeconds);
        });
        std::thread person([&] {
            stepping.wait(test::kHangGuardSeconds);
            test::XTestClient hands(test::VirtualDisplay::shared()->name());
            act(hands);
            stepEnds.release();
        });
        host_.pumpOnce();  // the held step
        person.join();
    }

    void click(Point p) {
        int x = int(p.x * host_.zoom()), y = int(p.y * host_.zoom());
        x_->button(host_.nativeWindowId(), x, y, true);
        pumpUntil([] { return false; }, 0.1);
        x_->button(host_.nativeWindowId(), x, y, false);
    }

    std::unique_ptr<test::XTestClient> x_;
    std::shared_ptr<Window> fieldWindow_;
    WindowHost host_;
};

TEST_F(WindowHostTest, ClickOnAButtonRepaintsAndTypingReachesTheFirstResponder) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::whiteColor());
    auto panel = std::make_shared<View>(Rect{20, 20, 280, 100});
    panel->setBackgroundColor(Color::greenColor());
    auto button = std::make_shared<Button>(Rect{60, 300, 200, 80});
    button->setBackgroundColor(Color::redColor());
    button->setTitle("点我", ControlState::Normal);
    int clicks = 0;
    button->addTarget(nullptr, [&](Control&) {
        ++clicks;
        panel->setBackgroundColor(Color::blueColor());
    }, ControlEvent::TouchUpInside);
    auto field = std::make_shared<HostField>(Rect{20, 450, 280, 40});
    window->addSubview(panel);
    window->addSubview(button);
    window->addSubview(field);
    window->makeKeyAndVisible();
    ASSERT_TRUE(field->becomeFirstResponder());

    WindowHost::Options options;
    options.zoom = 1;
    ASSERT_TRUE(host_.open(window, options)) << host_.error();
    Closing closing{host_};
    ASSERT_NE(host_.nativeWindowId(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return host_.framesDrawn() > 0 && near(pixelAt({160, 70}), 0, 255, 0); }));
    EXPECT_TRUE(near(pixelAt({80, 320}), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt({10, 200}), 255, 255, 255));

    click({160, 340});
    EXPECT_TRUE(pumpUntil([&] { return near(pixelAt({160, 70}), 0, 0, 255); }));
    EXPECT_EQ(clicks, 1);
    // Nothing changes until something does: no more frames.
    std::size_t frames = host_.framesDrawn();
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(host_.framesDrawn(), frames);

    x_->key("a");
    x_->key("b");
    x_->key("BackSpace");
    EXPECT_TRUE(pumpUntil([&] { return field->text == "a"; }, test::kHangGuardSeconds)) << "typed: " << field->text;
    // Characters the keyboard has no key for (Chinese, capitals) come on keys mapped to them,
    // which the window turns into text input.
    x_->type("美丽Qq", [this] { pumpUntil([] { return false; }, 0.3); });
    EXPECT_TRUE(pumpUntil([&] { return field->text == "a美丽Qq"; }, test::kHangGuardSeconds)) << "typed: " << field->text;
}

TEST_F(WindowHostTest, AFrameThatPutsTheWindowsPixelsInErrorIsDrawnAgainOnNewOnes) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::whiteColor());
    auto panel = std::make_shared<View>(Rect{20, 20, 280, 100});
    panel->setBackgroundColor(Color::greenColor());
    auto poison = std::make_shared<test::PoisoningView>(Rect{0, 200, 320, 100});
    window->addSubview(panel);
    window->addSubview(poison);
    ASSERT_TRUE(show(window)) << host_.error();
    Closing closing{host_};
    ASSERT_TRUE(pumpUntil([&] { return near(pixelAt({160, 70}), 0, 255, 0); }));
    EXPECT_EQ(host_.framesFailed(), 1u);
    EXPECT_GE(poison->draws(), 2);
    EXPECT_TRUE(near(pixelAt({10, 150}), 255, 255, 255));
    // And the window goes on drawing what changes.
    panel->setBackgroundColor(Color::blueColor());
    EXPECT_TRUE(pumpUntil([&] { return near(pixelAt({160, 70}), 0, 0, 255); }));
    EXPECT_EQ(host_.framesFailed(), 1u);
}

// A view that puts the window's pixels in error on every frame: after its second failure in a
// row it is left out, and the window shows the rest (the views drawn before and after it) and
// goes on drawing what changes.
TEST_F(WindowHostTest, AViewWhoseDrawingFailsOnEveryFrameIsLeftOutAndTheRestOfTheWindowShows) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::whiteColor());
    auto panel = std::make_shared<View>(Rect{20, 20, 280, 100});
    panel->setBackgroundColor(Color::greenColor());
    auto poison = std::make_shared<test::PoisoningView>(Rect{0, 200, 320, 100}, test::PoisoningView::Fails::Every);
    poison->setBackgroundColor(Color::blackColor());
    auto after = std::make_shared<View>(Rect{20, 400, 280, 100});
    after->setBackgroundColor(Color::redColor());
    for (const auto& view : {panel, std::shared_ptr<View>(poison), after}) window->addSubview(view);
    ASSERT_TRUE(show(window)) << host_.error();
    Closing closing{host_};
    ASSERT_TRUE(pumpUntil([&] { return near(pixelAt({160, 70}), 0, 255, 0) && near(pixelAt({160, 450}), 255, 0, 0); }));
    EXPECT_EQ(host_.framesFailed(), 2u);
    EXPECT_EQ(poison->draws(), 2);
    EXPECT_TRUE(near(pixelAt({160, 250}), 255, 255, 255)) << "the window's own background where the view was";

    panel->setBackgroundColor(Color::blueColor());
    poison->setNeedsDisplay();
    EXPECT_TRUE(pumpUntil([&] { return near(pixelAt({160, 70}), 0, 0, 255); }));
    EXPECT_EQ(host_.framesFailed(), 2u);
    EXPECT_EQ(poison->draws(), 2);
}

// xdotool types a character the keyboard lacks on a free key mapped to it for that one press,
// and unmaps it at once. A window busy drawing (a screen sliding in as its field takes the focus)
// reads the press only after the key was unmapped again: here the window is not pumped at all
// until the keys are gone, and still types every character.
TEST_F(WindowHostTest, CharactersOnKeysMappedForOnePressArriveWhenReadAfterTheKeyWasUnmapped) {
    auto field = showField(true);
    Closing closing{host_};
    ASSERT_TRUE(field && field->isFirstResponder()) << host_.error();

    ASSERT_TRUE(x_->typeOnKeysMappedForOnePress("北京a"));
    EXPECT_TRUE(pumpUntil([&] { return field->text == "北京a"; }, test::kHangGuardSeconds)) << "typed: " << field->text;

    // Keys of the keyboard's own, read in time, type once.
    x_->key("b");
    EXPECT_TRUE(pumpUntil([&] { return field->text == "北京ab"; }, test::kHangGuardSeconds)) << "typed: " << field->text;
    pumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(field->text, "北京ab");
}

// Characters typed while no field has the focus go nowhere; those typed once one has it all
// arrive, from the first on, whether the window reads each press at once or late.
TEST_F(WindowHostTest, TypingIntoNoFieldThenIntoOneKeepsEveryCharacter) {
    // The field's place: a tap there gives it the focus.
    auto place = std::make_shared<Button>(Rect{20, 300, 280, 80});
    std::shared_ptr<HostField> field;
    place->addTarget(nullptr, [&](Control&) { field->becomeFirstResponder(); }, ControlEvent::TouchUpInside);
    field = showField(false, place);
    Closing closing{host_};
    ASSERT_TRUE(field) << host_.error();

    ASSERT_TRUE(x_->typeOnKeysMappedForOnePress("双眼皮恢复心得分享"));
    // The tap comes after the keys: the window reads them first, with no field to type into.
    click({160, 340});
    ASSERT_TRUE(pumpUntil([&] { return field->isFirstResponder(); }, test::kHangGuardSeconds));
    EXPECT_EQ(field->text, "");

    ASSERT_TRUE(x_->typeOnKeysMappedForOnePress("术后第七天拆线，肿胀已经消了很多。"));
    EXPECT_TRUE(pumpUntil([&] { return field->text == "术后第七天拆线，肿胀已经消了很多。"; }, test::kHangGuardSeconds))
        << "typed: " << field->text;
    // And read one at a time as they come, while the window is not busy.
    field->text.clear();
    for (const char* character : {"拆", "线", "。"}) {
        ASSERT_TRUE(x_->typeOnKeysMappedForOnePress(character));
        ASSERT_TRUE(pumpUntil([&] { return field->text.ends_with(character); }, test::kHangGuardSeconds))
            << "typed: " << field->text;
    }
    EXPECT_EQ(field->text, "拆线。");
}

// A window manager that focuses windows on a click holds the click back from the window until it
// gets to it (a second or more on a busy machine), while keys typed meanwhile reach the window at
// once; the main thread is held all the while too. Keys typed before the tap go to the field that
// had the focus, keys typed after it to the field the tap focused, however close together (the
// server's clock counts milliseconds: here they share one).
TEST_F(WindowHostTest, KeysTypedAroundATapThatAWindowManagerHeldBackGoEachToItsField) {
    const struct {
        const char* name;
        std::vector<std::string> before, after;
    } cases[] = {
        {"keys, then the tap", {"a", "b"}, {}},
        {"the tap, then keys", {}, {"c", "d"}},
        {"keys, the tap, keys", {"a", "b"}, {"c", "d"}},
    };
    const auto joined = [](const std::vector<std::string>& keys) {
        std::string text;
        for (const std::string& key : keys) text += key;
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The field near the bottom has the focus; a tap on `place` gives it to `second`.
        auto top = std::make_shared<View>(Rect{0, 0, 320, 400});
        auto second = std::make_shared<HostField>(Rect{20, 100, 280, 40});
        auto place = std::make_shared<Button>(Rect{20, 300, 280, 80});
        place->addTarget(nullptr, [&](Control&) { second->becomeFirstResponder(); }, ControlEvent::TouchUpInside);
        top->addSubview(second);
        top->addSubview(place);
        auto first = showField(true, top);
        Closing closing{host_};
        ASSERT_TRUE(first && first->isFirstResponder()) << host_.error();
        const std::string display = test::VirtualDisplay::shared()->name();
        const std::uint64_t windowId = host_.nativeWindowId();
        test::XTestClient manager(display);
        manager.holdClicksOn(windowId);

        whileTheLoopIsHeld([&](test::XTestClient& hands) {
            for (const std::string& key : c.before) hands.key(key);
            hands.clicks(windowId, 160, 340, 1);
            for (const std::string& key : c.after) hands.key(key);
            hands.serverTime();  // every key has reached the server
            manager.letClickGo();
        });
        EXPECT_TRUE(pumpUntil([&] {
            return second->isFirstResponder() && first->text == joined(c.before) && second->text == joined(c.after);
        })) << "the first field has \"" << first->text << "\", the second \"" << second->text << "\"";
        host_.close();
    }
}

// A window manager that keeps a click for itself (a move of the window by Alt and the button) never
// lets it reach the window: keys typed after it wait for it only up to the order's bound, once the
// server has been asked for everything it sent, and then go to the field that has the focus.
TEST_F(WindowHostTest, KeysAfterAClickTheWindowManagerKeptGoToTheFocusedFieldOnceTheBoundHasPassed) {
    auto top = std::make_shared<View>(Rect{0, 0, 320, 400});
    auto second = std::make_shared<HostField>(Rect{20, 100, 280, 40});
    auto place = std::make_shared<Button>(Rect{20, 300, 280, 80});
    place->addTarget(nullptr, [&](Control&) { second->becomeFirstResponder(); }, ControlEvent::TouchUpInside);
    top->addSubview(second);
    top->addSubview(place);
    auto first = showField(true, top);
    Closing closing{host_};
    ASSERT_TRUE(first && first->isFirstResponder()) << host_.error();
    const std::string display = test::VirtualDisplay::shared()->name();
    test::XTestClient manager(display);
    manager.holdClicksOn(host_.nativeWindowId());
    test::XTestClient hands(display);
    hands.clicks(host_.nativeWindowId(), 160, 340, 1);
    hands.key("k");
    hands.serverTime();  // the key has reached the server
    const auto heldFrom = std::chrono::steady_clock::now();
    EXPECT_TRUE(pumpUntil([&] { return first->text == "k"; }, test::kHangGuardSeconds)) << "typed: " << first->text;
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - heldFrom).count(), WindowHost::kOrderBound)
        << "the key waited for the click the bound's time";
    EXPECT_FALSE(second->isFirstResponder());
    EXPECT_EQ(second->text, "");
}

// The window took a click from the listener while reading a key before it, then was busy past the
// order's bound (a loop on a crowded core) while a window manager still held the click back. A
// key after the click, read only then, still goes to the field the click focused: a click is
// given up on only once the server has been asked for all it sent, never on the time alone.
TEST_F(WindowHostTest, AKeyReadPastTheBoundAfterTheClickBeforeItWasHeardStillWaitsForTheClick) {
    // The first field: typing into it holds the window's thread past the bound, and lets the
    // click go on only then.
    struct BusyField : HostField {
        using HostField::HostField;
        std::function<void()> busy;
        void insertText(std::string_view t) override {
            HostField::insertText(t);
            if (busy) std::exchange(busy, nullptr)();
        }
    };
    auto top = std::make_shared<View>(Rect{0, 0, 320, 400});
    auto first = std::make_shared<BusyField>(Rect{20, 20, 280, 40});
    auto second = std::make_shared<HostField>(Rect{20, 100, 280, 40});
    auto place = std::make_shared<Button>(Rect{20, 300, 280, 80});
    place->addTarget(nullptr, [&](Control&) { second->becomeFirstResponder(); }, ControlEvent::TouchUpInside);
    top->addSubview(first);
    top->addSubview(second);
    top->addSubview(place);
    ASSERT_TRUE(showField(false, top)) << host_.error();
    Closing closing{host_};
    first->becomeFirstResponder();
    const std::string display = test::VirtualDisplay::shared()->name();
    const std::uint64_t windowId = host_.nativeWindowId();
    test::XTestClient manager(display);
    manager.holdClicksOn(windowId);
    first->busy = [&] {
        // The key before the click was read, and with it the click heard: busy past the bound.
        std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                      std::chrono::duration<double>(WindowHost::kOrderBound + 0.5));
        manager.letClickGo();
    };

    // The key, the click and the key all reach the server before the window reads any of them.
    whileTheLoopIsHeld([&](test::XTestClient& hands) {
        hands.key("a");
        hands.clicks(windowId, 160, 340, 1);
        hands.key("c");
        hands.serverTime();
    });
    EXPECT_TRUE(pumpUntil([&] { return second->isFirstResponder() && first->text == "a" && second->text == "c"; }))
        << "the first field has \"" << first->text << "\", the second \"" << second->text << "\"";
}

// A typist faster than anyone can ask what a key has: each character on the same free key, mapped
// anew for each, while the server takes requests from the typist alone and the window's thread
// does not run. The window follows the keyboard map in the order the server changed it (its
// RECORD extension), so every character arrives, in order, each typed once.
TEST_F(WindowHostTest, CharactersOnOneKeyRemappedBetweenPressesWhileNobodyCanAskArriveInOrder) {
    auto field = showField(true);
    Closing closing{host_};
    ASSERT_TRUE(field && field->isFirstResponder()) << host_.error();

    x_->typeOnOneKeyWithTheServerHeld("北京双眼皮", [&] {
        // A key of the keyboard's own after them: once it is typed, so is all before it.
        x_->key("b");
        EXPECT_TRUE(pumpUntil([&] { return field->text.ends_with("b"); }, test::kHangGuardSeconds)) << "typed: " << field->text;
    });
    EXPECT_EQ(field->text, "北京双眼皮b");
}

// A key whose symbols change some way the core protocol does not show (the keyboard extension's
// map, as a switch of keyboard layout sets it): a press after the change types the key's new
// character, never the one it had before, however late the window reads it.
TEST_F(WindowHostTest, AKeyChangedThroughTheKeyboardExtensionTypesItsNewCharacter) {
    auto field = showField(true);
    Closing closing{host_};
    ASSERT_TRUE(field && field->isFirstResponder()) << host_.error();

    x_->typeOnAKeyTheKeyboardExtensionChanges("京", "北", [&] {
        // Two characters' bytes: both presses were read.
        EXPECT_TRUE(pumpUntil([&] { return field->text.size() >= std::string("京北").size(); }, test::kHangGuardSeconds))
            << "typed: " << field->text;
    });
    EXPECT_EQ(field->text, "京北");
}

// What a scroll view tells its delegate, in order.
class ScrollLog : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "end, decelerating" : "end");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("decelerate"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("stopped"); }
    void scrollViewDidScroll(ScrollView& view) override { furthest = std::max(furthest, view.contentOffset().y); }
    std::vector<std::string> calls;
    double furthest = -1e9;
};

class WheelTest : public WindowHostTest {
protected:
    // A window-high list of 2000 points, its delegate `log`, shown.
    bool showList() {
        window_ = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window_->setBackgroundColor(Color::whiteColor());
        list_ = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
        list_->setContentSize({320, 2000});
        list_->setDelegate(&log_);
        window_->addSubview(list_);
        return show(window_);
    }
    void TearDown() override {
        if (list_) list_->setDelegate(nullptr);
        WindowHostTest::TearDown();
    }
    // `count` notches down (up when negative) over the window's middle, all sent at once.
    void notches(int count) {
        for (int i = 0; i < std::abs(count); ++i) {
            x_->button(host_.nativeWindowId(), 160, 300, true, count > 0 ? 5 : 4);
            x_->button(host_.nativeWindowId(), 160, 300, false, count > 0 ? 5 : 4);
        }
    }
    // Until the list is at rest again after a wheel moved it.
    bool untilAtRest() {
        return pumpUntil([&] { return !list_->isWheeling() && !list_->isDragging() && !list_->isDecelerating(); });
    }
    double offset() const { return list_->contentOffset().y; }

    std::shared_ptr<Window> window_;
    std::shared_ptr<ScrollView> list_;
    ScrollLog log_;
};

// Each notch scrolls the list under the pointer by a step, alone, one at a time with the wheel
// at rest in between, or in a burst; nothing glides after it. A burst is one drag to the
// delegate.
TEST_F(WheelTest, EveryNotchScrollsTheListByAStepAndNothingGlidesAfter) {
    ASSERT_TRUE(showList()) << host_.error();
    Closing closing{host_};
    const double step = WindowHost::kWheelStep;

    notches(1);
    ASSERT_TRUE(pumpUntil([&] { return offset() == step; })) << "a lone notch moved the list to " << offset();
    ASSERT_TRUE(untilAtRest());
    EXPECT_EQ(offset(), step);
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin", "end"}));

    // Notches apart: each after the wheel has rested.
    for (int i = 2; i <= 4; ++i) {
        notches(1);
        ASSERT_TRUE(pumpUntil([&] { return offset() == i * step; })) << "notch " << i << ": " << offset();
        ASSERT_TRUE(untilAtRest());
    }
    EXPECT_EQ(log_.calls.size(), 8u);

    // A burst of five: five steps, then still.
    log_.calls.clear();
    notches(5);
    ASSERT_TRUE(pumpUntil([&] { return offset() == 9 * step; })) << offset();
    ASSERT_TRUE(untilAtRest());
    EXPECT_EQ(offset(), 9 * step);
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin", "end"}));

    // And back up.
    notches(-3);
    ASSERT_TRUE(pumpUntil([&] { return offset() == 6 * step; })) << offset();
}

// At the end of the list the wheel takes the content past it by at most a step (a list loads its
// next page there) and it comes back; at the top the same, never a pull of the length that
// refreshes. A list inside a list that is at its own end leaves the notch to the one around it.
TEST_F(WheelTest, AtAnEdgeTheListGoesAStepPastAndComesBackAndAnInnerListAtItsEndPassesTheNotchOn) {
    ASSERT_TRUE(showList()) << host_.error();
    Closing closing{host_};
    const double end = list_->maximumContentOffset().y;
    list_->setContentOffset({0, end - 10});
    notches(4);
    ASSERT_TRUE(pumpUntil([&] { return offset() == end + ScrollView::kWheelOvershoot; })) << offset();
    ASSERT_TRUE(untilAtRest());
    EXPECT_EQ(offset(), end);
    EXPECT_EQ(log_.furthest, end + ScrollView::kWheelOvershoot);
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"begin", "end, decelerating", "decelerate", "stopped"}));

    // A short list inside, at its end: the notch scrolls the one around it.
    list_->setContentOffset({0, 0});
    auto inner = std::make_shared<ScrollView>(Rect{0, 200, 320, 200});
    inner->setContentSize({320, 300});
    inner->setContentOffset({0, 100});
    list_->addSubview(inner);
    notches(1);
    ASSERT_TRUE(pumpUntil([&] { return offset() == WindowHost::kWheelStep; })) << offset();
    EXPECT_EQ(inner->contentOffset().y, 100);
    ASSERT_TRUE(untilAtRest());
    notches(-1);
    ASSERT_TRUE(pumpUntil([&] { return inner->contentOffset().y == 100 - WindowHost::kWheelStep; }))
        << inner->contentOffset().y;
    EXPECT_EQ(offset(), WindowHost::kWheelStep);
}

// Twelve rows "1" to "12", one wheel; notes each settled selection.
class MonthWheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    long numberOfComponentsInPickerView(PickerView&) override { return 1; }
    long pickerViewNumberOfRowsInComponent(PickerView&, long) override { return 12; }
    std::string pickerViewTitleForRow(PickerView&, long row, long) override { return std::to_string(row + 1); }
    void pickerViewDidSelectRow(PickerView&, long row, long) override { selected.push_back(row); }
    std::vector<long> selected;
};

// WHEEL-DRAG PLACE: a picker's wheel turned by the pointer through the X server. It waits for
// the wheels that follow a dragging finger; enable it (drop DISABLED_) once they are in.
TEST_F(WindowHostTest, ADragThroughTheXServerTurnsAPickerWheel) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::whiteColor());
    MonthWheel months;
    auto picker = std::make_shared<PickerView>(Rect{0, 300, 320, PickerView::kDefaultHeight});
    picker->setDataSource(&months);
    picker->setDelegate(&months);
    window->addSubview(picker);
    ASSERT_TRUE(show(window)) << host_.error();
    Closing closing{host_};
    ASSERT_EQ(picker->selectedRowInComponent(0), 0);

    // Three rows up, slowly, then held still before the release: the wheel settles three on.
    const double row = picker->rowHeightForComponent(0);
    const Point from{160, 300 + PickerView::kDefaultHeight / 2 + row};
    x_->button(host_.nativeWindowId(), int(from.x), int(from.y), true);
    for (int i = 1; i <= 15; ++i) {
        pumpUntil([] { return false; }, 0.03);
        x_->move(host_.nativeWindowId(), int(from.x), int(from.y - 3 * row * i / 15));
    }
    pumpUntil([] { return false; }, 0.3);
    x_->button(host_.nativeWindowId(), int(from.x), int(from.y - 3 * row), false);
    EXPECT_TRUE(pumpUntil([&] { return !months.selected.empty(); }, test::kHangGuardSeconds));
    pumpUntil([] { return false; }, 1);
    EXPECT_EQ(months.selected, (std::vector<long>{3}));
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    picker->setDataSource(nullptr);
    picker->setDelegate(nullptr);
}

// The window's life is the app's: a close, SIGTERM or SIGINT end the app through the
// background, and the loop runs on until the request its going to the background queued has
// its answer; minimising and restoring the window are the background and the foreground.
using test::FixtureReply;
using test::FixtureServer;

class WindowHostLifeTest : public WindowHostTest {
protected:
    void SetUp() override {
        WindowHostTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Application::shared().resetForTesting();
        for (const char* name : {kApplicationDidBecomeActiveNotification, kApplicationWillResignActiveNotification,
                                 kApplicationDidEnterBackgroundNotification,
                                 kApplicationWillEnterForegroundNotification, kApplicationWillTerminateNotification}) {
            std::string n = name;
            NotificationCenter::defaultCenter().addObserver(n, [this, n](const auto&) { log.push_back(n); }, this);
        }
        // What a screen does as the app enters the background: it sends what it batched.
        NotificationCenter::defaultCenter().addObserver(
            kApplicationDidEnterBackgroundNotification,
            [this](const auto&) {
                if (!client) return;
                auto operation = client->operationWithPath(batchPath, nlohmann::json{{"like", 1}}, "POST");
                operation->setCompletionHandler([this](HttpOperation&) { answered = true; });
                client->enqueue(operation);
            },
            &client);
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->setBackgroundColor(Color::whiteColor());
    }
    void TearDown() override {
        held.release();
        NotificationCenter::defaultCenter().removeObserver(this);
        NotificationCenter::defaultCenter().removeObserver(&client);
        WindowHostTest::TearDown();
        client.reset();
        Application::shared().resetForTesting();
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
    }
    // The app launched (active) in the window.
    void launch() {
        Application::shared().finishLaunching(nlohmann::json::object());
        ASSERT_TRUE(show(window)) << host_.error();
        log.clear();
    }
    // The batch the app sends on its way to the background waits for `held`.
    void holdTheBatch() {
        server.on("POST", batchPath, FixtureReply::json("{}").heldBy(held));
        client = std::make_unique<HttpClient>(server.baseURL());
    }
    bool pumpsOn() { return host_.pumpOnce(); }
    // The app launched anew, the batch it sends on its way out going to `path` and held there.
    void relaunchHoldingTheBatch(const std::string& path) {
        Application::shared().resetForTesting();
        batchPath = path;
        held = ReplyLatch();
        answered = false;
        holdTheBatch();
        launch();
    }

    const std::vector<std::string> ended{kApplicationWillResignActiveNotification,
                                         kApplicationDidEnterBackgroundNotification,
                                         kApplicationWillTerminateNotification};
    std::vector<std::string> log;
    std::shared_ptr<Window> window;
    FixtureServer server;
    ReplyLatch held;
    std::unique_ptr<HttpClient> client;
    std::string batchPath = "/batch";
    bool answered = false;
};

TEST_F(WindowHostLifeTest, ACloseOrASignalEndsTheAppThroughTheBackgroundOnceItsRequestsAreAnswered) {
    const struct {
        const char* name;
        std::function<void()> end;
    } ways[] = {
        {"the window's close box", [this] { x_->askToClose(host_.nativeWindowId()); }},
        {"SIGTERM", [] { ::raise(SIGTERM); }},
        {"SIGINT", [] { ::raise(SIGINT); }},
        {"SIGHUP", [] { ::raise(SIGHUP); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        relaunchHoldingTheBatch("/batch/" + std::to_string(&way - &ways[0]));
        Closing closing{host_};
        const std::size_t before = server.requestCount();
        way.end();
        ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
        EXPECT_EQ(log, ended);
        EXPECT_TRUE(Application::shared().isTerminating());
        EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Background);
        ASSERT_TRUE(server.waitForRequests(before + 1, 60));
        // The loop goes on while the answer is held.
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(pumpsOn());
        EXPECT_FALSE(answered);
        held.release();
        ASSERT_TRUE(pumpUntil([&] { return !host_.pumpOnce(); }, test::kHangGuardSeconds)) << "the loop did not end";
        EXPECT_TRUE(answered) << "the loop ended before the answer came";
        EXPECT_EQ(log, ended) << "nothing after will terminate";
        host_.close();
    }
}

TEST_F(WindowHostLifeTest, WithNothingToSendACloseEndsTheLoopInItsTurn) {
    launch();
    Closing closing{host_};
    x_->askToClose(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
    EXPECT_FALSE(host_.pumpOnce());
    EXPECT_EQ(log, ended);
}

// A close within the first second of the ending joins it (a desktop asking each window in turn,
// a person's double click on the close box); a later one, or the bound, ends the wait at once.
// A close is judged by the server time its message carries, however long the loop takes to read
// it: the turns in between may take any time.
TEST_F(WindowHostLifeTest, ASecondCloseJoinsTheEndingWithinASecondAndEndsTheWaitAfterIt) {
    holdTheBatch();
    launch();
    Closing closing{host_};
    const unsigned long first = x_->serverTime();
    x_->askToClose(host_.nativeWindowId(), first);
    x_->askToClose(host_.nativeWindowId());  // a double click on the close box
    ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
    ASSERT_TRUE(server.waitForRequests(1, test::kHangGuardSeconds));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(pumpsOn()) << "a close within the second joins the ending";
    // The ending waits for its batch all the while: the server's clock passes the second.
    const auto serverPassed = [&](unsigned long ms) { return long(x_->serverTime() - first) >= long(ms); };
    ASSERT_TRUE(pumpUntil([&] { return serverPassed(unsigned(WindowHost::kJoiningSeconds * 1000)); },
                          test::kHangGuardSeconds));
    ASSERT_TRUE(pumpsOn());
    x_->askToClose(host_.nativeWindowId());
    EXPECT_TRUE(pumpUntil([&] { return !host_.pumpOnce(); }, test::kHangGuardSeconds))
        << "a close after the second ends the wait";
    EXPECT_FALSE(answered);
    host_.close();

    // The bound, on the run loop's clock.
    Application::shared().resetForTesting();
    RunLoop::main().useManualClock(0);
    launch();
    x_->askToClose(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
    ASSERT_TRUE(server.waitForRequests(2, test::kHangGuardSeconds));
    RunLoop::main().advance(WindowHost::kFinishBound - 0.01);
    ASSERT_TRUE(pumpsOn());
    RunLoop::main().advance(0.01);
    EXPECT_FALSE(host_.pumpOnce());
    EXPECT_FALSE(answered);
}

// SIGTERM and a close 20 ms apart, in either order, while a step of the main thread holds the
// loop for longer than the joining second: both came within it, and join one ending, which
// sends its batch and waits for the answer, however late the loop reads them.
TEST_F(WindowHostLifeTest, ASignalAndACloseThatCameDuringALongStepJoinOneEnding) {
    for (const bool signalFirst : {true, false}) {
        SCOPED_TRACE(signalFirst ? "SIGTERM, then the close" : "the close, then SIGTERM");
        relaunchHoldingTheBatch(signalFirst ? "/batch/signal-first" : "/batch/close-first");
        Closing closing{host_};
        const std::size_t before = server.requestCount();
        ReplyLatch stepping, stepEnds;
        RunLoop::main().post([&] {
            stepping.release();
            stepEnds.wait(test::kHangGuardSeconds);
        });
        const std::uint64_t windowId = host_.nativeWindowId();
        std::thread outside([&] {
            stepping.wait(test::kHangGuardSeconds);
            test::XTestClient desktop(test::VirtualDisplay::shared()->name());
            const auto begun = std::chrono::steady_clock::now();
            const std::function<void()> close = [&] { desktop.askToClose(windowId); };
            const std::function<void()> terminate = [] { ::kill(::getpid(), SIGTERM); };
            (signalFirst ? terminate : close)();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            (signalFirst ? close : terminate)();
            // The step lasts past the joining second.
            std::this_thread::sleep_until(begun + std::chrono::duration<double>(1.3 * WindowHost::kJoiningSeconds));
            stepEnds.release();
        });
        host_.pumpOnce();  // the held step
        outside.join();
        ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
        ASSERT_TRUE(server.waitForRequests(before + 1, test::kHangGuardSeconds)) << "the batch goes out";
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(pumpsOn()) << "the loop waits for the batch";
        held.release();
        ASSERT_TRUE(pumpUntil([&] { return !host_.pumpOnce(); }, test::kHangGuardSeconds)) << "the loop did not end";
        EXPECT_TRUE(answered) << "the loop ended before the answer came";
        EXPECT_EQ(log, ended);
        host_.close();
    }
}

// The frames of an animation take longer than their interval (a busy machine): a close that
// comes meanwhile hides the window in the loop's next turn, not once the animation is over.
TEST_F(WindowHostLifeTest, ACloseThatComesWhileFramesOutrunTheLoopHidesTheWindowInTheNextTurn) {
    launch();
    Closing closing{host_};
    constexpr int kFrames = 150;
    std::atomic<int> frames{0}, framesAtClose{-1};
    RunLoop::TimerId animation = 0;
    animation = RunLoop::main().scheduleRepeating(1.0 / 60, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));  // the frame's work
        if (++frames == kFrames) RunLoop::main().cancel(animation);
    });
    struct Cancel {
        RunLoop::TimerId& timer;
        ~Cancel() { RunLoop::main().cancel(timer); }  // it captures this test's frame
    } cancel{animation};
    const std::uint64_t windowId = host_.nativeWindowId();
    std::thread desktop([&] {
        while (frames < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        test::XTestClient manager(test::VirtualDisplay::shared()->name());
        framesAtClose = frames.load();
        manager.askToClose(windowId);
    });
    ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
    desktop.join();
    EXPECT_FALSE(x_->isViewable(windowId));
    // The turn under way when it came, and the next: a frame or two each.
    EXPECT_LE(frames - framesAtClose, 4) << "frames ran between the close and the hide";
}

// What was sent and is under way when the window closes is waited for too, however far it got:
// the client's transfers all held by the server, and one more waiting in the client for a free
// transfer, which reaches the server only once those are answered.
TEST_F(WindowHostLifeTest, TheWaitCoversTheRequestsUnderWayWhenTheCloseCame) {
    RunLoop::main().useManualClock(0);  // the bound does not pass while the test looks
    HttpClient busy(server.baseURL());
    server.onPrefix("POST", "/held/", FixtureReply::json("{}").heldBy(held));
    server.on("POST", "/like", FixtureReply::json("{}"));
    launch();
    Closing closing{host_};
    std::size_t answers = 0;
    for (int i = 0; i < HttpClient::kMaxConcurrentTransfers; ++i) {
        auto operation = busy.operationWithPath("/held/" + std::to_string(i), nlohmann::json::object(), "POST");
        operation->setCompletionHandler([&](HttpOperation&) { ++answers; });
        busy.enqueue(operation);
    }
    ASSERT_TRUE(server.waitForRequests(HttpClient::kMaxConcurrentTransfers, test::kHangGuardSeconds));
    auto like = busy.operationWithPath("/like", nlohmann::json{{"like", 1}}, "POST");
    like->setCompletionHandler([&](HttpOperation&) { answered = true; });
    busy.enqueue(like);

    x_->askToClose(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(pumpsOn()) << "the loop waits while the requests are out";
    EXPECT_TRUE(server.requestsTo("/like").empty()) << "the like waits in the client for a free transfer";
    held.release();
    ASSERT_TRUE(pumpUntil([&] { return !host_.pumpOnce(); }, test::kHangGuardSeconds)) << "the loop did not end";
    EXPECT_EQ(server.requestsTo("/like").size(), 1u) << "the like reached the server before the loop ended";
    EXPECT_TRUE(answered);
    EXPECT_EQ(answers, std::size_t(HttpClient::kMaxConcurrentTransfers));
    EXPECT_LT(RunLoop::main().now(), WindowHost::kFinishBound) << "ended by its requests, within the bound";
}

// The window leaves the screen as the close is taken, and nothing is drawn to it afterwards; the
// reads nobody sent (a picture, a list) are stopped, and the loop ends once the batch the ending
// sent is answered, while the server still holds the reads.
TEST_F(WindowHostLifeTest, ACloseHidesTheWindowStopsTheReadsAndEndsOnceTheBatchIsAnswered) {
    RunLoop::main().useManualClock(0);  // the bound does not pass while the test looks
    ReplyLatch reads;
    struct Release {
        ReplyLatch& latch;
        ~Release() { latch.release(); }
    } releaseReads{reads};
    server.onPrefix("GET", "/pictures/", FixtureReply::text("not yet").heldBy(reads));
    server.on("GET", "/list", FixtureReply::json("{}").heldBy(reads));
    holdTheBatch();
    launch();
    Closing closing{host_};
    ImageDownloader pictures;
    std::optional<HttpError> pictureError;
    pictures.downloadImage(server.baseURL() + "/pictures/1.png", 0,
                           [&](ImagePtr, const std::shared_ptr<const std::string>&,
                               const std::optional<HttpError>& error, bool) { pictureError = error; });
    auto list = client->operationWithPath("/list", nlohmann::json::object());
    std::optional<HttpError> listError;
    list->setErrorHandler([&](HttpOperation&, const HttpError& error) { listError = error; });
    client->enqueue(list);
    ASSERT_TRUE(server.waitForRequests(2, test::kHangGuardSeconds));
    ASSERT_TRUE(x_->isViewable(host_.nativeWindowId()));

    x_->askToClose(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
    EXPECT_FALSE(x_->isViewable(host_.nativeWindowId())) << "hidden in the turn that took the close";
    ASSERT_TRUE(pictureError && listError) << "the reads end at once";
    EXPECT_EQ(pictureError->code, kHttpErrorStopped);
    EXPECT_EQ(listError->code, kHttpErrorStopped);
    const std::size_t frames = host_.framesDrawn();
    ASSERT_TRUE(server.waitForRequests(3, test::kHangGuardSeconds)) << "the batch goes out";
    for (int i = 0; i < 20; ++i) {
        window->setNeedsRedraw();
        ASSERT_TRUE(pumpsOn()) << "the loop waits for the batch";
    }
    EXPECT_EQ(host_.framesDrawn(), frames) << "nothing is drawn to a window that left the screen";
    held.release();
    ASSERT_TRUE(pumpUntil([&] { return !host_.pumpOnce(); }, test::kHangGuardSeconds)) << "the loop did not end";
    EXPECT_TRUE(answered);
    EXPECT_FALSE(reads.released()) << "ended while the server still held the reads";
}

// What a person sent is under way from the tap until its last answer, whatever it waits for
// meanwhile: here a progress strip of a second on the run loop before its first request, then a
// read of its own (which the ending lets run) and a write. The loop runs on without anything in
// flight until the strip fires and sends, and ends with the last answer.
TEST_F(WindowHostLifeTest, WhatAPersonSentKeepsTheEndingGoingUntilItsLastAnswer) {
    RunLoop::main().useManualClock(0);
    ReplyLatch lookup, post;
    server.on("GET", "/mine", FixtureReply::json("{}").heldBy(lookup));
    server.on("POST", "/publish", FixtureReply::json("{}").heldBy(post));
    HttpClient sender(server.baseURL());  // no batch: nothing else is sent
    launch();
    Closing closing{host_};
    const std::size_t before = BackgroundTask::running();
    bool published = false;
    auto sent = BackgroundTask::begin();  // the tap
    struct Cancel {
        RunLoop::TimerId timer;
        ~Cancel() { RunLoop::main().cancel(timer); }  // it captures this test's frame
    } strip{RunLoop::main().postDelayed(1, [&] {
        BackgroundTask::Scope queued(sent);
        auto mine = sender.operationWithPath("/mine", nlohmann::json::object());
        mine->setCompletionHandler([&](HttpOperation&) {
            auto publish = sender.operationWithPath("/publish", nlohmann::json{{"title", "新帖"}}, "POST");
            publish->setCompletionHandler([&](HttpOperation&) {
                published = true;
                sent.end();
            });
            sender.enqueue(publish);
        });
        sender.enqueue(mine);
    })};

    x_->askToClose(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(pumpsOn()) << "nothing in flight, and the send still waits";
    RunLoop::main().advance(1);
    ASSERT_TRUE(server.waitForRequests(1, test::kHangGuardSeconds));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(pumpsOn());
    HttpClient::stopReads();  // what the ending stops: the send's own read runs on
    lookup.release();
    // The read's answer queues the write, on the loop's turn.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 2; }, test::kHangGuardSeconds));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(pumpsOn());
    post.release();
    ASSERT_TRUE(pumpUntil([&] { return !host_.pumpOnce(); }, test::kHangGuardSeconds)) << "the loop did not end";
    EXPECT_TRUE(published);
    EXPECT_EQ(BackgroundTask::running(), before);
}

// The signals of a logout (SIGTERM, then SIGHUP), of a closing terminal (SIGHUP twice) and a
// desktop that closes the window before SIGTERM come within a second: each joins the ending,
// which sends its batch and exits 0. Each case runs in a process of its own (the test program
// started again for that case alone, with a display of its own), whose batch goes to this
// process's server. A signal that ended the process would end it from its handler at once.
TEST_F(WindowHostLifeTest, SignalsAndACloseWithinTheFirstSecondJoinTheEndingWhichSendsItsBatch) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        std::vector<int> signals;  // after a close when it starts with 0
    } cases[] = {
        {"logout", {SIGTERM, SIGHUP}},
        {"closing terminal", {SIGHUP, SIGHUP}},
        {"close, then SIGTERM", {0, SIGTERM}},
    };
    // Set here, inherited by the other process, where this line keeps it.
    constexpr char kServerVariable[] = "QVS_TEST_BATCH_SERVER";
    ::setenv(kServerVariable, server.baseURL().c_str(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        batchPath = "/batch/" + std::to_string(&c - &cases[0]);
        server.on("POST", batchPath, FixtureReply::json("{}"));
        EXPECT_EXIT(
            {
                client = std::make_unique<HttpClient>(std::getenv(kServerVariable));
                launch();
                for (int signal : c.signals) {
                    if (signal == 0) {
                        x_->askToClose(host_.nativeWindowId());
                        pumpUntil([&] { return host_.isFinishing(); }, test::kHangGuardSeconds);
                    } else {
                        ::raise(signal);  // handled before it returns
                    }
                }
                const int code = host_.run();
                std::fflush(nullptr);
                ::_exit(answered ? code : 3);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(server.requestsTo(batchPath).size(), 1u) << "the batch reached the server before the exit";
    }
    ::unsetenv(kServerVariable);
    GTEST_FLAG_SET(death_test_style, style);
}

// A signal after the first second of the ending ends the process from its handler, however long
// a step of the main thread runs: here the first signal only waits for the loop's turn, which
// the held step keeps from coming, and the second, within the second, joins it. Each case runs
// in a process of its own, which the third signal must end from its handler, with the code that
// names that signal (a process still running is ended by a hang guard with another code).
TEST_F(WindowHostLifeTest, ASignalAfterTheFirstSecondEndsTheProcessAtOnceWhileTheMainThreadIsHeld) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int first, joining, late;
    } cases[] = {{SIGTERM, SIGHUP, SIGINT}, {SIGHUP, SIGHUP, SIGTERM}, {SIGINT, SIGTERM, SIGHUP}};
    constexpr int kStillRunning = 3;
    for (const auto& signals : cases) {
        SCOPED_TRACE(std::string(strsignal(signals.first)) + ", " + strsignal(signals.joining) + ", then " +
                     strsignal(signals.late));
        EXPECT_EXIT(
            {
                launch();
                ReplyLatch never;
                std::atomic<bool> held{false};
                RunLoop::main().post([&] {
                    held = true;
                    never.wait(test::kHangGuardSeconds);
                });
                std::thread signaller([&] {
                    // The signals go to the other threads, the held main thread among them.
                    sigset_t ending;
                    sigemptyset(&ending);
                    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, s);
                    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
                    while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    // Each is handled (no longer pending) before the next comes, which would
                    // otherwise merge with it when the two are the same.
                    auto handled = [](int signal) {
                        for (sigset_t pending; sigpending(&pending) == 0 && sigismember(&pending, signal);)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    };
                    ::kill(::getpid(), signals.first);
                    handled(signals.first);
                    const auto started = std::chrono::steady_clock::now();  // the ending's, at the latest
                    ::kill(::getpid(), signals.joining);
                    handled(signals.joining);
                    std::this_thread::sleep_until(started + std::chrono::duration<double>(WindowHost::kJoiningSeconds));
                    ::kill(::getpid(), signals.late);
                    std::this_thread::sleep_for(std::chrono::duration<double>(test::kHangGuardSeconds));
                    ::_exit(kStillRunning);
                });
                host_.pumpOnce();
                signaller.join();
            },
            ::testing::ExitedWithCode(WindowHost::kForcedExitBase + signals.late), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// The X server goes away under the window: the app is ended the same way without drawing, and
// the loop runs on for what it sends. In a process of its own, with an X server of its own,
// which it ends; the batch goes to this process's server, which must hold it after the exit.
TEST_F(WindowHostLifeTest, ALostDisplayEndsTheAppThroughTheBackgroundAndItsRequestsAreSent) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server.on("POST", batchPath, FixtureReply::json("{}"));
    // Set here, inherited by the other process, where this line keeps it.
    constexpr char kServerVariable[] = "QVS_TEST_BATCH_SERVER";
    ::setenv(kServerVariable, server.baseURL().c_str(), 0);
    EXPECT_EXIT(
        {
            // As the app's main() does: a write to the dead display's socket is an error Xlib
            // reports, not the end of the process.
            ::signal(SIGPIPE, SIG_IGN);
            client = std::make_unique<HttpClient>(std::getenv(kServerVariable));
            launch();
            test::VirtualDisplay::shared()->stop();
            for (;;) host_.pumpOnce();
        },
        ::testing::ExitedWithCode(WindowHost::kDisplayLostExit), "the connection to the X display was lost");
    ::unsetenv(kServerVariable);
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EQ(server.requestsTo(batchPath).size(), 1u) << "the batch reached the server before the exit";
}

TEST_F(WindowHostLifeTest, MinimisedIsTheBackgroundAndRestoredTheForeground) {
    launch();
    Closing closing{host_};
    x_->unmap(host_.nativeWindowId());  // as a window manager iconifies it
    ASSERT_TRUE(pumpUntil([] { return Application::shared().applicationState() == ApplicationState::Background; }, test::kHangGuardSeconds));
    x_->map(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([] { return Application::shared().applicationState() == ApplicationState::Active; }, test::kHangGuardSeconds));
    EXPECT_EQ(log, (std::vector<std::string>{kApplicationWillResignActiveNotification,
                                             kApplicationDidEnterBackgroundNotification,
                                             kApplicationWillEnterForegroundNotification,
                                             kApplicationDidBecomeActiveNotification}));
    EXPECT_FALSE(host_.isFinishing());
    EXPECT_TRUE(pumpsOn());

    // Closed while minimised: only will terminate is left.
    x_->unmap(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([] { return Application::shared().applicationState() == ApplicationState::Background; }, test::kHangGuardSeconds));
    log.clear();
    x_->askToClose(host_.nativeWindowId());
    ASSERT_TRUE(pumpUntil([&] { return !host_.pumpOnce(); }, test::kHangGuardSeconds));
    EXPECT_EQ(log, (std::vector<std::string>{kApplicationWillTerminateNotification}));
}

// Another client destroys the X window (xdotool windowclose): the host hears of it by the
// window's destruction, or by the error of a frame put on it, and takes it as a close; the
// process goes on, and nothing more is drawn.
TEST_F(WindowHostLifeTest, AWindowDestroyedByAnotherClientIsAClose) {
    for (const bool hearsTheDestruction : {true, false}) {
        SCOPED_TRACE(hearsTheDestruction ? "told of the destruction" : "an error while drawing");
        Application::shared().resetForTesting();
        launch();
        Closing closing{host_};
        // Without the window system's events the host learns it only from the failed frame.
        if (!hearsTheDestruction) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        x_->destroy(host_.nativeWindowId());
        std::size_t frames = host_.framesDrawn();
        ASSERT_TRUE(pumpUntil([&] {
            window->setNeedsRedraw();
            return !host_.pumpOnce();
        }, test::kHangGuardSeconds)) << "the loop did not end";
        EXPECT_TRUE(host_.isWindowGone());
        EXPECT_LE(host_.framesDrawn(), frames + 1) << "at most the frame that met the error";
        EXPECT_EQ(log, ended);
        host_.close();
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
}

}  // namespace
}  // namespace qvs
