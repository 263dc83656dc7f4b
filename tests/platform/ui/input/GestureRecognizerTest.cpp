/*
 * Drives simulated fingers over a small view tree and checks which gesture recognizers act, in
 * which state and at what time. The recognizer() helper attaches a recognizer whose action adds a
 * name and a state to the notes of the fixture's base, and the tests compare those notes after a
 * run of driver calls. Time passes through the driver, by advance() and by timed drags, so limits
 * can be checked to the hundredth of a second. Clock, notes and views last for a whole test, so
 * later steps clear notes that would be in the way and count times from where the earlier step
 * stopped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/view/Application.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "tests/platform/ui/TouchTestWindow.h"

namespace qvs {
namespace {

using test::Note;
using State = GestureRecognizerState;

// With no default label, a compiler that warns about unhandled enumerators points at a newly added
// state. The last return serves values outside the enumeration.
const char* stateName(State s) {
    switch (s) {
    case State::Possible: return "possible";
    case State::Began: return "began";
    case State::Changed: return "changed";
    case State::Ended: return "ended";
    case State::Cancelled: return "cancelled";
    case State::Failed: return "failed";
    }
    return "?";
}

// Notes every touch the view itself is handed.
class TouchLog : public View {
public:
    using View::View;
    // Must be set before a touch reaches the view, since the four overrides write through it
    // unchecked. The vector belongs to the test.
    std::vector<std::string>* log = nullptr;
    void touchesBegan(const TouchList&, const Event*) override { log->push_back("view began"); }
    void touchesMoved(const TouchList&, const Event*) override { log->push_back("view moved"); }
    void touchesEnded(const TouchList&, const Event*) override { log->push_back("view ended"); }
    void touchesCancelled(const TouchList&, const Event*) override { log->push_back("view cancelled"); }
};

class GestureTest : public test::TouchTestWindow {
protected:
    // The action holds the name by value, because the caller's string may be a temporary, and
    // notes one line per state change it is told of. The view keeps the recognizer working even
    // when the caller drops the returned pointer, as the last test does.
    template <class R> std::shared_ptr<R> recognizer(const std::string& name, View& on) {
        auto r = std::make_shared<R>([this, name](GestureRecognizer& g) {
            note(name + " " + stateName(g.state()));
        });
        on.addGestureRecognizer(r);
        return r;
    }
    // Covers y from 100 to 400 in the window, so a window point {100, 200} is {100, 100} in here.
    // Touches must start in this range to reach its recognizers.
    std::shared_ptr<View> area = add({0, 100, 320, 300});
};

// Here recognized counts notes, not finger taps: a double tap that succeeds gives 1.
struct TapCase {
    const char* name;
    int taps;
    int touches;
    std::function<void(InputDriver&)> input;
    int recognized;
};

// The distances bracket the limits: 8 points of wandering still make a tap and 12 do not, while
// the second tap of a double may land 30 points off but not 100.
TEST_F(GestureTest, TapNeedsItsTapsAndFingersWithoutWandering) {
    const Point p{100, 200};
    const std::vector<TapCase> cases = {
        {"one tap", 1, 1, [&](InputDriver& d) { d.tap(p); }, 1},
        {"two quick taps for a double", 2, 1, [&](InputDriver& d) { d.tap(p, 2); }, 1},
        {"two slow taps for a double", 2, 1,
         [&](InputDriver& d) {
             d.tap(p);
             // Longer than kMaximumTapInterval, so the second tap comes after the double tap has
             // given up and does not count towards it.
             d.advance(0.4);
             d.tap(p);
         },
         0},
        {"second tap far away", 2, 1,
         [&](InputDriver& d) {
             d.tap(p);
             d.advance(0.1);
             d.tap({p.x + 100, p.y});
         },
         0},
        {"finger wanders 60 points", 1, 1, [&](InputDriver& d) { d.drag(p, {p.x + 60, p.y}, 0.1, 3); }, 0},
        {"finger wanders 30 points: a drag", 1, 1, [&](InputDriver& d) { d.drag(p, {p.x + 30, p.y}, 0.1, 3); }, 0},
        {"finger wanders 12 points: a drag", 1, 1, [&](InputDriver& d) { d.drag(p, {p.x, p.y + 12}, 0.1, 3); }, 0},
        {"finger trembles 8 points", 1, 1, [&](InputDriver& d) { d.drag(p, {p.x + 8, p.y}, 0.1, 3); }, 1},
        {"second tap of a double 30 points off", 2, 1,
         [&](InputDriver& d) {
             d.tap(p);
             d.advance(0.1);
             d.tap({p.x + 30, p.y});
         },
         1},
        {"one finger for a two-finger tap", 1, 2, [&](InputDriver& d) { d.tap(p); }, 0},
        {"two fingers for a two-finger tap", 1, 2,
         [&](InputDriver& d) {
             d.touchDown(p, 0);
             // The second finger lands before the first lifts, so both belong to one two-finger
             // tap, which gives a single note.
             d.touchDown({p.x + 20, p.y}, 1);
             d.advance(0.05);
             d.touchUp(p, 0);
             d.touchUp({p.x + 20, p.y}, 1);
         },
         1},
        {"two fingers for a one-finger tap", 1, 1,
         [&](InputDriver& d) {
             d.touchDown(p, 0);
             // One finger more than asked for spoils the tap; it is not taken as two separate
             // taps.
             d.touchDown({p.x + 20, p.y}, 1);
             d.touchUp(p, 0);
             d.touchUp({p.x + 20, p.y}, 1);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tap = recognizer<TapGestureRecognizer>("tap", *area);
        tap->setNumberOfTapsRequired(c.taps);
        tap->setNumberOfTouchesRequired(c.touches);
        notes.clear();
        c.input(driver);
        // Lets a double tap that still waits for its second tap run out, so that the state checked
        // below is a settled one.
        driver.advance(1);
        EXPECT_EQ(int(notes.size()), c.recognized);
        // Success and failure both lead back to Possible, which leaves the recognizer ready for
        // the next touch.
        EXPECT_EQ(tap->state(), State::Possible);
        // Left attached, this recognizer would add its notes to those of the next case.
        area->removeGestureRecognizer(tap.get());
    }
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
    auto doubleTap = recognizer<TapGestureRecognizer>("double", *area);
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = recognizer<TapGestureRecognizer>("single", *area);
    // The single tap is held back until the double tap has failed; without this it would be noted
    // at lift-off, also for the first half of a double tap.
    singleTap->requireGestureRecognizerToFail(doubleTap);

    driver.tap({100, 200});
    EXPECT_TRUE(notes.empty());
    driver.advance(1);
    // Lift-off at 0.05, the double tap gives up 0.35 s later.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].what, "single ended");
    // The time is that of the double tap's failure, 0.05 + 0.35 = 0.40, not the end of the
    // one-second advance.
    EXPECT_NEAR(notes[0].time, 0.05 + TapGestureRecognizer::kMaximumTapInterval, 1e-9);

    notes.clear();
    // Now the double tap succeeds, so the single tap that depended on its failure must stay
    // silent.
    driver.tap({100, 200}, 2);
    driver.advance(1);
    EXPECT_EQ(names(), std::vector<std::string>{"double ended"});
}

// The clock runs on through the parts of this test, so the expected times are sums of the advances
// made so far.
TEST_F(GestureTest, LongPressBeginsAfterHalfASecondAndIsNeverAlsoATap) {
    auto press = recognizer<LongPressGestureRecognizer>("press", *area);
    auto tap = recognizer<TapGestureRecognizer>("tap", *area);
    tap->requireGestureRecognizerToFail(press);

    driver.touchDown({50, 200});
    driver.advance(0.49);
    EXPECT_TRUE(notes.empty());
    // Takes the clock from 0.49 to 0.51, across the half second. The press is noted at 0.5, when
    // its timer fires, and not at the end of the step.
    driver.advance(0.02);
    // Five points are within the allowance, so the press goes on and reports a change.
    driver.touchMove({55, 200});
    driver.touchUp({55, 200});
    driver.advance(1);
    EXPECT_EQ(notes, (std::vector<Note>{{"press began", 0.5}, {"press changed", 0.51}, {"press ended", 0.51}}));

    notes.clear();
    // This touch starts at 0.51 + 1 = 1.51, and lift-off 0.3 later gives the 1.81 expected below.
    driver.touchDown({50, 200});
    driver.advance(0.3);
    driver.touchUp({50, 200});
    driver.advance(1);
    // The press failed at lift-off, so the tap went at once.
    EXPECT_EQ(notes, (std::vector<Note>{{"tap ended", 1.81}}));

    notes.clear();
    driver.touchDown({50, 200});
    driver.advance(0.2);
    driver.touchMove({50, 215});  // more than 10 points: no press, and no tap either
    driver.advance(1);
    driver.touchUp({50, 215});
    driver.advance(1);
    EXPECT_TRUE(names().empty());

    driver.touchDown({50, 200});
    driver.advance(0.2);
    driver.touchMove({50, 208});  // within both allowances: a tap once the press failed at lift-off
    driver.touchUp({50, 208});
    driver.advance(1);
    EXPECT_EQ(names(), std::vector<std::string>{"tap ended"});
}

TEST_F(GestureTest, PanReportsTranslationVelocityAndLocation) {
    auto inner = add({20, 30, 100, 100}, area.get());
    inner->setTransform(AffineTransform::makeScale(2, 2));  // distances halve in it
    auto pan = recognizer<PanGestureRecognizer>("pan", *area);
    std::vector<Point> translations;
    Point lastVelocity, lastInner, lastWindow;
    // Values are read inside the action, so what remains after the drag is what a listener sees at
    // the final call. A null view means window coordinates.
    pan->addTarget([&](GestureRecognizer&) {
        translations.push_back(pan->translationInView(nullptr));
        lastVelocity = pan->velocityInView(nullptr);
        lastInner = pan->translationInView(inner.get());
        lastWindow = pan->locationInView(nullptr);
    });

    // Ten steps of {10, 4} points, 0.05 s apart. One step is the square root of 116, about 10.8
    // points, so the very first one starts the pan.
    driver.drag({100, 200}, {200, 240}, 0.5, 10);
    ASSERT_GE(notes.size(), 3u);
    EXPECT_EQ(notes.front().what, "pan began");
    EXPECT_EQ(notes.back().what, "pan ended");
    for (std::size_t i = 1; i + 1 < notes.size(); ++i) EXPECT_EQ(notes[i].what, "pan changed");
    // Began once the finger had gone more than 10 points (the first step is about 10.8).
    EXPECT_NEAR(notes.front().time, 0.05, 1e-9);
    // The full way from the touch-down point: the distance covered before the pan began is counted
    // too.
    EXPECT_EQ(translations.back(), (Point{100, 40}));
    // 100 points across and 40 down in 0.5 s make 200 and 80 points per second.
    EXPECT_NEAR(lastVelocity.x, 200, 1e-6);
    EXPECT_NEAR(lastVelocity.y, 80, 1e-6);
    // The inner view is scaled by 2, so 100 and 40 window points are 50 and 20 of its own.
    EXPECT_NEAR(lastInner.x, 50, 1e-9);
    EXPECT_NEAR(lastInner.y, 20, 1e-9);
    EXPECT_EQ(lastWindow, (Point{200, 240}));
}

TEST_F(GestureTest, PanVelocityIsZeroAfterRestingAndSetTranslationRebases) {
    auto pan = recognizer<PanGestureRecognizer>("pan", *area);
    driver.touchDown({100, 200});
    driver.advance(0.1);
    driver.touchMove({150, 200});
    // Makes the finger's present place the new zero; the move from {150, 200} to {170, 210} then
    // reads {20, 10} instead of {70, 10}.
    pan->setTranslation({0, 0}, nullptr);
    driver.advance(0.1);
    driver.touchMove({170, 210});
    EXPECT_EQ(pan->translationInView(nullptr), (Point{20, 10}));
    // The finger rests for half a second and lifts where it lay, so the speed of the earlier moves
    // no longer counts.
    driver.advance(0.5);
    driver.touchUp({170, 210});
    EXPECT_EQ(pan->velocityInView(nullptr), (Point{0, 0}));
    EXPECT_EQ(notes.back().what, "pan ended");
}

// Three ways to stop a pan under way: the touch is cancelled, the recognizer is switched off, or
// it is taken off its view. All three must report Cancelled once, so that listeners can undo what
// they began.
TEST_F(GestureTest, ACancelledOrSwitchedOffPanIsCancelled) {
    auto pan = recognizer<PanGestureRecognizer>("pan", *area);
    driver.touchDown({100, 200});
    driver.touchMove({150, 200});
    driver.touchCancel();
    EXPECT_EQ(names(), (std::vector<std::string>{"pan began", "pan cancelled"}));

    notes.clear();
    driver.touchDown({100, 200});
    driver.touchMove({150, 200});
    pan->setEnabled(false);
    // The finger stays down after the switch-off, and neither this move nor the lift may add a
    // note.
    driver.touchMove({180, 200});
    driver.touchUp({180, 200});
    EXPECT_EQ(names(), (std::vector<std::string>{"pan began", "pan cancelled"}));
    pan->setEnabled(true);

    notes.clear();
    driver.touchDown({100, 200});
    driver.touchMove({150, 200});
    // Removal reports the cancellation too and clears the recognizer's view; the later lift-off
    // adds nothing.
    area->removeGestureRecognizer(pan.get());
    EXPECT_EQ(pan->view(), nullptr);
    driver.touchUp({180, 200});
    EXPECT_EQ(names(), (std::vector<std::string>{"pan began", "pan cancelled"}));
}

// The direction is a bit mask, so several directions can be allowed at once.
struct SwipeCase {
    const char* name;
    unsigned direction;
    Point to;
    double duration;
    bool recognized;
};

// The drags start at {160, 250}, with y growing downwards. An 80-point drag in 0.2 s is 400 points
// per second and passes, the same way in 1.0 s is 80 and fails, and 40 points are too short at any
// of these speeds.
TEST_F(GestureTest, SwipeNeedsDistanceDirectionAndSpeed) {
    const Point from{160, 250};
    const std::vector<SwipeCase> cases = {
        {"right", SwipeDirectionRight, {240, 250}, 0.2, true},
        {"right, slightly rising", SwipeDirectionRight, {240, 230}, 0.2, true},
        {"left when right is asked", SwipeDirectionRight, {80, 250}, 0.2, false},
        {"left of two allowed", SwipeDirectionRight | SwipeDirectionLeft, {80, 250}, 0.2, true},
        {"up", SwipeDirectionUp, {160, 170}, 0.2, true},
        {"diagonal", SwipeDirectionRight, {240, 330}, 0.2, false},
        {"too short", SwipeDirectionRight, {200, 250}, 0.2, false},
        {"too slow", SwipeDirectionRight, {240, 250}, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto swipe = recognizer<SwipeGestureRecognizer>("swipe", *area);
        swipe->setDirection(c.direction);
        notes.clear();
        driver.drag(from, c.to, c.duration, 8);
        driver.advance(1);
        EXPECT_EQ(notes.size(), c.recognized ? 1u : 0u);
        area->removeGestureRecognizer(swipe.get());
    }
}

// Answers a recognizer's three questions from plain flags, which the test flips between gestures.
class Gate : public GestureRecognizerDelegate {
public:
    bool receive = true, begin = true, together = false;
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return together;
    }
};

TEST_F(GestureTest, DelegateDecidesReceivingBeginningAndSharing) {
    auto press = recognizer<LongPressGestureRecognizer>("press", *area);
    auto pan = recognizer<PanGestureRecognizer>("pan", *area);
    Gate gate;
    // Only the pan gets the delegate. Its consent alone is enough for sharing, as the second hold
    // shows.
    pan->setDelegate(&gate);
    // Rests past the half second so that the press begins, then moves 50 points, which is a change
    // for the press and enough to start a pan.
    auto hold = [&] {
        driver.touchDown({100, 200});
        driver.advance(0.6);
        driver.touchMove({150, 200});
        driver.touchUp({150, 200});
        driver.advance(1);
    };

    hold();  // the press begins first and keeps the touch
    EXPECT_EQ(names(), (std::vector<std::string>{"press began", "press changed", "press ended"}));

    notes.clear();
    gate.together = true;
    hold();
    // Both now follow the same touch, and on the move as on the lift-off the press, attached
    // first, is noted first.
    EXPECT_EQ(names(), (std::vector<std::string>{"press began", "press changed", "pan began", "press ended", "pan ended"}));

    notes.clear();
    gate.together = false;
    // Steps of 25 points every 0.05 s start the pan long before the press has had its half second.
    driver.drag({100, 200}, {200, 200}, 0.2, 4);
    EXPECT_EQ(notes.front().what, "pan began");

    notes.clear();
    // Refused at the moment of beginning, the pan fails without a single note, and the press has
    // already lost its chance to the movement.
    gate.begin = false;
    driver.drag({100, 200}, {200, 200}, 0.2, 4);
    EXPECT_TRUE(notes.empty());

    notes.clear();
    gate.begin = true;
    // Here the pan is never handed the touch, one stage earlier than the refusal to begin.
    gate.receive = false;
    driver.drag({100, 200}, {200, 200}, 0.2, 4);
    EXPECT_TRUE(notes.empty());
}

TEST_F(GestureTest, RecognizedGestureCancelsTheViewsTouchesUnlessToldNotTo) {
    std::vector<std::string> log;
    auto target = add<TouchLog>({0, 0, 320, 300}, area.get());
    target->log = &log;
    auto pan = recognizer<PanGestureRecognizer>("pan", *area);
    pan->addTarget([&](GestureRecognizer& g) { log.push_back(std::string("pan ") + stateName(g.state())); });

    driver.drag({100, 100}, {160, 100}, 0.2, 4);
    // Steps are 15 points, so the first move already starts the pan. The view is cancelled before
    // the pan's own action runs and never sees a move.
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "view cancelled", "pan began", "pan changed", "pan changed",
                                             "pan changed", "pan ended"}));

    log.clear();
    pan->setCancelsTouchesInView(false);
    // Without cancelling, both get the two moves and the lift-off, and the recognizer is served
    // before the view.
    driver.drag({100, 100}, {130, 100}, 0.2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "pan began", "view moved", "pan changed", "view moved",
                                             "pan ended", "view ended"}));

    log.clear();
    pan->setDelaysTouchesBegan(true);
    driver.tap({100, 100});
    // Held back while the pan might still take the touch, handed over once it failed.
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "view ended"}));
    log.clear();
    pan->setCancelsTouchesInView(true);
    // The touch was still held back when the pan took it, so the view hears nothing at all, not
    // even a cancellation.
    driver.drag({100, 100}, {160, 100}, 0.2, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"pan began", "pan changed", "pan changed", "pan changed", "pan ended"}));
}

// A tap-to-close backdrop over a view that follows the finger: the drag stays the view's.
TEST_F(GestureTest, TapAboveGivesUpADragAndLeavesItsTouchesToTheView) {
    std::vector<std::string> log;
    auto target = add<TouchLog>({0, 0, 320, 300}, area.get());
    target->log = &log;
    auto tap = recognizer<TapGestureRecognizer>("tap", *area);
    tap->addTarget([&](GestureRecognizer& g) { log.push_back(std::string("tap ") + stateName(g.state())); });

    // Steps of 5 points: the tap gives up on the way, and the view still gets its six moves and a
    // normal end.
    driver.drag({100, 100}, {100, 130}, 0.3, 6);  // a short drag is still a drag
    driver.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "view moved", "view moved", "view moved", "view moved",
                                             "view moved", "view moved", "view ended"}));

    log.clear();
    // The tap succeeds at lift-off, so the view's touch ends as cancelled, not as ended.
    driver.tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "view cancelled", "tap ended"}));
}

TEST_F(GestureTest, WindowOrApplicationSwitchStopsNewTouchesNotOngoingOnes) {
    auto pan = recognizer<PanGestureRecognizer>("pan", *area);
    auto tap = recognizer<TapGestureRecognizer>("tap", *area);
    window->setUserInteractionEnabled(false);
    driver.tap({100, 200});
    driver.drag({100, 200}, {200, 200});
    EXPECT_TRUE(notes.empty());
    window->setUserInteractionEnabled(true);

    // The application is shared by other tests, so this call needs its matching end.
    Application::shared().beginIgnoringInteractionEvents();
    driver.tap({100, 200});
    Application::shared().endIgnoringInteractionEvents();
    EXPECT_TRUE(notes.empty());

    // A pan that switches the window off (the back gesture does) keeps its own touch.
    pan->addTarget([&](GestureRecognizer&) { window->setUserInteractionEnabled(false); });
    // The first step of 25 points starts the pan, whose action switches the window off. The
    // remaining moves and the lift-off must still arrive, or the pan would never end.
    driver.drag({100, 200}, {200, 200}, 0.2, 4);
    EXPECT_EQ(notes.back().what, "pan ended");
    window->setUserInteractionEnabled(true);
}

// A view that makes its recognizer in its constructor, as the lists do.
class SelfTapping : public View {
public:
    // The action reads name_ through this, so it must not run once the view is gone. The second
    // argument hands the recognizer the view that the action depends on. The log is held by
    // reference and must outlive the view.
    SelfTapping(const Rect& frame, std::vector<std::string>& log) : View(frame) {
        addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
            [this, &log](GestureRecognizer&) { log.push_back(name_); }, this));
    }

private:
    std::string name_ = "list tapped";
};

TEST_F(GestureTest, ARecognizerWhoseViewWentActsNoMore) {
    // A list freed under the finger on one of its rows, which lives on (its screen went): the
    // list's recognizer's action would act on the freed list.
    std::vector<std::string> taps;
    auto list = std::make_shared<SelfTapping>(Rect{0, 0, 320, 300}, taps);
    area->addSubview(list);
    auto row = add({0, 0, 320, 200}, list.get());
    // The row is hit, and the list above it receives the touch for its own recognizer as well.
    driver.touchDown({100, 200});
    list->removeFromSuperview();
    // Together with the removal above, this drops the list while the row is still held by the test
    // and the finger is still down.
    list.reset();
    // With the list alive, this lift-off would complete the tap and fill taps.
    driver.touchUp({100, 200});
    EXPECT_EQ(taps, std::vector<std::string>{});
}

TEST_F(GestureTest, TouchesGoOnlyToRecognizersOnTheHitViewAndAbove) {
    auto left = add({0, 0, 160, 300}, area.get());
    auto right = add({160, 0, 160, 300}, area.get());
    recognizer<TapGestureRecognizer>("left", *left);
    recognizer<TapGestureRecognizer>("right", *right);
    recognizer<TapGestureRecognizer>("window", *window);
    // A hidden view is passed over in hit testing, so the tap at x = 250 lands on the area behind
    // it, which has no recognizer, and goes up to the window.
    right->setHidden(true);

    driver.tap({50, 200});
    driver.tap({250, 200});
    // The inner tap takes its touch; the window's gets the touch the hidden view let through.
    EXPECT_EQ(names(), (std::vector<std::string>{"left ended", "window ended"}));
}

}  // namespace
}  // namespace qvs
