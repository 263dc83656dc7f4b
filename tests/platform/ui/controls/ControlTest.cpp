/*
 * Sends simulated touches through a window to check which control events they become, and how
 * controls share them with gesture recognizers and with the views behind. The fixture puts a
 * button on a backdrop that covers the window area used here and notes the button's events by
 * name; touches that reach the backdrop go into its own list. Tests tap, drag or cancel through
 * the driver and compare the noted names in order. Time matters: taps close together count as
 * repeats, and recognizers may wait, so the tests advance the clock where it makes a difference.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "tests/platform/ui/TouchTestWindow.h"

namespace qvs {
namespace {

// listen() registers one target for each row, so an event without a row here would leave no note.
const std::vector<std::pair<ControlEvents, const char*>> kEventNames = {
    {ControlEvent::TouchDown, "down"},
    {ControlEvent::TouchDownRepeat, "down-repeat"},
    {ControlEvent::TouchDragInside, "drag-inside"},
    {ControlEvent::TouchDragOutside, "drag-outside"},
    {ControlEvent::TouchDragEnter, "drag-enter"},
    {ControlEvent::TouchDragExit, "drag-exit"},
    {ControlEvent::TouchUpInside, "up-inside"},
    {ControlEvent::TouchUpOutside, "up-outside"},
    {ControlEvent::TouchCancel, "cancel"},
    {ControlEvent::ValueChanged, "value-changed"},
};

// A view that notes the touches passed on to it.
class Backdrop : public View {
public:
    using View::View;
    std::vector<std::string> seen;
    // Neither override calls the base class, so a touch passed on to the backdrop stops here.
    // Moves and cancellations are not noted.
    void touchesBegan(const TouchList&, const Event*) override { seen.push_back("began"); }
    void touchesEnded(const TouchList&, const Event*) override { seen.push_back("ended"); }
};

// Takes touches 20 points around itself, the way enlarged buttons do.
class WideButton : public Button {
public:
    using Button::Button;
    // The negative inset makes the bounds grow by 20 on each side.
    bool pointInside(Point p, const Event*) const override { return bounds().insetBy(-20, -20).contains(p); }
};

class ControlTest : public test::TouchTestWindow {
protected:
    void SetUp() override {
        TouchTestWindow::SetUp();
        listen(*button);
    }
    void listen(Control& control, const std::string& prefix = "") {
        for (const auto& [event, name] : kEventNames) {
            // The label is built for each event and captured by value, because the action runs
            // long after the prefix and the loop have gone.
            std::string label = prefix + name;
            control.addTarget(this, [this, label](Control&) { note(label); }, event);
        }
    }
    // The backdrop has to be declared before the button, whose initializer uses it as parent.
    std::shared_ptr<Backdrop> backdrop = add<Backdrop>({0, 0, 320, 568});
    std::shared_ptr<Button> button = add<Button>({100, 100, 80, 40}, backdrop.get());
};

TEST_F(ControlTest, TapRunsTouchDownThenTouchUpInsideAndHighlightsMeanwhile) {
    bool highlightedAtDown = false;
    // Reading the flag inside the action shows that the highlight is set before the actions run,
    // not after.
    button->addTarget(nullptr, [&](Control& c) { highlightedAtDown = c.isHighlighted(); }, ControlEvent::TouchDown);
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_TRUE(highlightedAtDown);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isTracking());
    EXPECT_TRUE(backdrop->seen.empty());
}

TEST_F(ControlTest, QuickSecondTapIsARepeat) {
    driver.tap(*button);
    // Within 0.2 the second touch sends both down and down-repeat. After a full second the third
    // tap counts as a new one and sends down alone.
    driver.advance(0.2);
    driver.tap(*button);
    driver.advance(1);
    driver.tap(*button);
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "up-inside", "down", "down-repeat", "up-inside", "down",
                                                 "up-inside"}));
}

struct DragCase {
    const char* name;
    Point to;
    std::vector<std::string> events;
};

TEST_F(ControlTest, LiftOffCountsAsInsideWithin70PointsOfTheBounds) {
    // The button spans x from 100 to 180, so the limit lies at 250. In two steps the last drag
    // passes 210, still counted as inside, and then 280, which sends drag-exit and makes the
    // lift-off an outside one.
    const std::vector<DragCase> cases = {
        {"stays inside", {150, 130}, {"down", "drag-inside", "drag-inside", "up-inside"}},
        {"60 points right of it", {240, 120}, {"down", "drag-inside", "drag-inside", "up-inside"}},
        {"100 points right of it", {280, 120}, {"down", "drag-inside", "drag-exit", "up-outside"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.advance(1);  // not a repeated tap
        notes.clear();
        driver.drag({140, 120}, c.to, 0.1, 2);
        EXPECT_EQ(names(), c.events);
    }
    driver.advance(1);
    notes.clear();
    driver.touchDown({140, 120});
    // 300 is 120 points past the edge, so the highlight goes. Coming back restores it, and the
    // lift-off then counts as inside as if the finger had never left.
    driver.touchMove({300, 120});
    EXPECT_FALSE(button->isHighlighted());
    driver.touchMove({150, 120});
    EXPECT_TRUE(button->isHighlighted());
    driver.touchUp({150, 120});
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "drag-exit", "drag-enter", "up-inside"}));
}

TEST_F(ControlTest, CancelledTouchSendsTouchCancel) {
    driver.touchDown({140, 120});
    driver.touchCancel();
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTest, PanOfTheScreenTakesTheTouchAndTheButtonIsCancelled) {
    // The back pan of the navigation container over a bar button dimmed on touch down.
    auto pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer&) { note("pan"); });
    backdrop->addGestureRecognizer(pan);
    button->addTarget(this, [](Control& c) { c.setAlpha(0.6); }, ControlEvent::TouchDown);
    // Once the pan has taken the touch, no touch-up event reaches the button. An action that dims
    // on touch down must therefore undo it on cancel as well, or the button would stay at 0.6.
    button->addTarget(this, [](Control& c) { c.setAlpha(1); }, ControlEvent::TouchCancel);
    driver.touchDown({140, 120});
    EXPECT_EQ(button->alpha(), 0.6);
    driver.touchMove({170, 120});
    driver.touchUp({170, 120});
    // The cancel reaches the button before the pan's handler runs for the first time.
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "cancel", "pan", "pan"}));
    EXPECT_EQ(button->alpha(), 1);
}

TEST_F(ControlTest, SingleTapOfAViewAboveGivesWayToTheButton) {
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { note("tap"); });
    backdrop->addGestureRecognizer(tap);
    driver.tap(*button);
    // This point is on the backdrop but outside the button, so the recognizer gets its tap.
    driver.tap({20, 300});
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "up-inside", "tap"}));

    // A disabled button takes nothing: the tap is the backdrop's.
    notes.clear();
    button->setEnabled(false);
    driver.tap(*button);
    EXPECT_EQ(names(), (std::vector<std::string>{"tap"}));
}

TEST_F(ControlTest, OnlyTapDrivenControlsKeepTheTapFromASingleTapAbove) {
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { note("tap"); });
    backdrop->addGestureRecognizer(tap);
    struct Case {
        const char* name;
        std::shared_ptr<View> control;
        bool backdropSeesTheTap;
    };
    const Case cases[] = {
        {"switch", std::make_shared<Switch>(Rect{100, 300, 51, 31}), false},
        {"page control", std::make_shared<PageControl>(Rect{100, 300, 100, 37}), false},
        {"text field", std::make_shared<TextField>(Rect{100, 300, 100, 30}), true},
        {"date picker: its wheel spins to the row tapped", std::make_shared<DatePicker>(Rect{0, 300, 320, 216}), false},
        {"plain control", std::make_shared<Control>(Rect{100, 300, 100, 30}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (auto* pages = dynamic_cast<PageControl*>(c.control.get())) pages->setNumberOfPages(3);
        backdrop->addSubview(c.control);
        notes.clear();
        // The point lies inside each control in the table; the tightest fit is the switch, which
        // spans x from 100 to 151.
        driver.tap({150, 315});
        driver.advance(1);
        // The whole list is compared: either the recognizer fired exactly once, or the control
        // kept the tap from it.
        EXPECT_EQ(names() == std::vector<std::string>{"tap"}, c.backdropSeesTheTap);
        // Focus taken by a tapped text field, or a touch still being tracked, must not carry over
        // into the next row.
        c.control->removeFromSuperview();
        driver.router().cancelAll();
        if (Responder* focused = window->firstResponder()) focused->resignFirstResponder();
    }
}

TEST_F(ControlTest, DoubleTapAboveHoldsTheLiftOffUntilItFails) {
    auto doubleTap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { note("double"); });
    doubleTap->setNumberOfTapsRequired(2);
    backdrop->addGestureRecognizer(doubleTap);
    driver.tap(*button);
    EXPECT_EQ(names(), (std::vector<std::string>{"down"}));
    // The first tap could still become a double tap, so up-inside waits. It goes out when the
    // recognizer's interval has run out, not when the finger lifted.
    driver.advance(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_NEAR(notes.back().time, 0.05 + TapGestureRecognizer::kMaximumTapInterval, 1e-9);

    // The button still follows the first finger (its lift-off held back) when the second comes
    // down; the double tap then takes both.
    notes.clear();
    driver.tap(*button, 2);
    driver.advance(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "cancel", "double"}));

}

TEST_F(ControlTest, DisabledControlPassesTouchesOn) {
    button->setEnabled(false);
    driver.tap(*button);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(backdrop->seen, (std::vector<std::string>{"began", "ended"}));
    // The state is exactly Disabled, so the tap has left no highlight behind.
    EXPECT_EQ(button->state(), ControlState::Disabled);
}

TEST_F(ControlTest, HitTestingPicksTheTopmostViewThatTakesTouches) {
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool buttonHit;
    };
    const std::vector<Case> cases = {
        {"plain cover", [](View&) {}, false},
        {"hidden cover", [](View& v) { v.setHidden(true); }, true},
        {"transparent cover", [](View& v) { v.setAlpha(0.005); }, true},
        {"nearly transparent cover", [](View& v) { v.setAlpha(0.02); }, false},
        {"cover without interaction", [](View& v) { v.setUserInteractionEnabled(false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cover spans 90 to 190 by 90 to 150 and so hides the whole button; it takes the tap
        // unless its own settings rule it out. The two alpha rows place the limit for taking
        // touches between 0.005 and 0.02.
        auto cover = add({90, 90, 100, 60}, backdrop.get());
        c.change(*cover);
        notes.clear();
        driver.tap({140, 120});
        // It matters here just whether anything was noted, so taps that follow closely and count
        // as repeats do not disturb the result.
        EXPECT_EQ(!notes.empty(), c.buttonHit);
        cover->removeFromSuperview();
    }

    auto wide = add<WideButton>({100, 300, 40, 40}, backdrop.get());
    listen(*wide, "wide ");
    notes.clear();
    // The button's area of 100 to 140 by 300 to 340 grows to 80 to 160 by 280 to 360. The first
    // point is within that; the second misses it by 5 points.
    driver.tap({95, 295});   // inside the enlargement
    driver.tap({75, 295});   // outside it
    EXPECT_EQ(names(), (std::vector<std::string>{"wide down", "wide up-inside"}));
}

TEST_F(ControlTest, TargetsRunInOrderAndCanBeRemoved) {
    int first = 0, second = 0;
    Control control({0, 0, 10, 10});
    // The two actions read each other's result, which proves the order: first becomes 0 + 1 = 1,
    // then second 1 + 1 = 2. Run the other way round they would give 2 and 1. The addresses of the
    // two numbers serve as target keys.
    control.addTarget(&first, [&](Control&) { first = second + 1; }, ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    control.addTarget(&second, [&](Control&) { second = first + 1; }, ControlEvent::TouchUpInside);
    EXPECT_EQ(control.allControlEvents(), ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    control.sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // Removal applies to the given events alone, so the same target keeps its ValueChanged action.
    control.removeTarget(&first, ControlEvent::TouchUpInside);
    EXPECT_EQ(control.actionCount(&first, ControlEvent::AllEvents), 1u);
    control.sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // A null target stands for any target, so this clears the control.
    control.removeTarget(nullptr, ControlEvent::AllEvents);
    EXPECT_EQ(control.allControlEvents(), 0u);
}

TEST_F(ControlTest, ActionThatRemovesTheButtonFinishesSafely) {
    button->addTarget(this, [](Control& c) { c.removeFromSuperview(); }, ControlEvent::TouchUpInside);
    std::weak_ptr<Button> weak = button;
    // From here on the view tree keeps the button alive, and the action takes it out of that tree
    // while its event is still being sent. The button has to last until its actions are done and
    // be released afterwards, which the expired weak pointer shows.
    button.reset();
    driver.tap({140, 120});
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(names(), (std::vector<std::string>{"down", "up-inside"}));
}

}  // namespace
}  // namespace qvs
