// The navigation container with its default animation on the headless window: pushes, pops,
// pops of several screens and the swipe back, driven by the input driver on the manual clock.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSNavigationControllerAnimationDelegate.h"
#include "UI/frame/QVSNavigationDefaultAnimation.h"
#include "UI/frame/QVSNavigationZoomInAnimation.h"
#include "platform/ui/controls/Button.h"
#include "platform/foundation/Device.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

using Stack = std::vector<std::string>;

// Drives a real navigation container on a headless 320 x 568 window and checks its stack, its
// visible views and its end notifications. The fixture builds a container around the root screen
// "R" and records each of the four end notifications as text, while the screens write their own
// callbacks to the shared log. Tests start a transition or a swipe, advance the manual clock past
// its half second, and compare these records. Most expectations come in pairs, one while a
// transition runs and one after its end, because the stack and the views change at different
// moments.
class QVSNavigationControllerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const char* name : {QVSNavigationControllerPushFinishNotification,
                                 QVSNavigationControllerPopFinishNotification,
                                 QVSNavigationControllerMovingEndNotification,
                                 QVSNavigationControllerMovingCancelNotification}) {
            // The watcher turns a notification into a line such as "PushFinishNotification R,A",
            // old screen first. substr(23) cuts off the 23 letters of "QVSNavigationController"
            // that the four names share.
            watch(name, [this, name](const Notification& n) {
                QVSNavigationTransition t = QVSNavigationTransition::of(n);
                posted.push_back(std::string(name).substr(23) + " " + LoggingScreen::nameOf(t.oldController) + "," +
                                 LoggingScreen::nameOf(t.newController));
            });
        }
        root = screen("R");
        nav = std::make_shared<QVSNavigationController>(root);
        host->setRootViewController(nav);
        host->settle();
    }

    // Bottom first, so the last name is the top screen. A screen being popped is still listed
    // until its end notification.
    Stack stack() const {
        Stack names;
        for (const auto& c : nav->viewControllers()) names.push_back(LoggingScreen::nameOf(c));
        return names;
    }
    // The names of the screens whose views are in the container's view, bottom first.
    Stack shown() const {
        // A view owned by a LoggingScreen gives that screen's own name, one owned by another
        // controller gives the class name, and one without a controller gives the view's class.
        // The cast is made only after the class name has matched.
        Stack names;
        for (const auto& v : nav->view()->subviews())
            names.push_back(v->viewController() ? v->viewController()->className() == "LoggingScreen"
                                                      ? static_cast<LoggingScreen*>(v->viewController())->name()
                                                      : v->viewController()->className()
                                                : v->className());
        return names;
    }
    // Asks for the parent and child relation apart from the stack, so a test can tell when a
    // dropped screen is still attached to the container.
    bool isChild(const std::shared_ptr<ViewController>& c) const {
        for (const auto& child : nav->childViewControllers())
            if (child == c) return true;
        return false;
    }
    // The dimming view belongs to the default animation, so the reference is of use only while
    // that animation exists.
    View& mask() const { return *nav->defaultAnimation()->maskView(); }
    // Pushes without animation so that a test starts from a settled stack.
    std::vector<std::shared_ptr<LoggingScreen>> pushAll(std::initializer_list<const char*> names) {
        // Returns the new screens in push order, so element 0 is the one right above the screen
        // that was on top before.
        std::vector<std::shared_ptr<LoggingScreen>> screens;
        for (const char* name : names) {
            screens.push_back(screen(name));
            nav->pushViewController(screens.back(), false);
        }
        // Settling comes before clearing: the pushes post notifications and write to the log too,
        // and a test should find there only what it causes itself.
        host->settle();
        posted.clear();
        log.clear();
        return screens;
    }

    std::shared_ptr<LoggingScreen> root;
    std::shared_ptr<QVSNavigationController> nav;
    std::vector<std::string> posted;
};

TEST_F(QVSNavigationControllerTest, RootFillsTheContainerWithoutBackButton) {
    EXPECT_EQ(stack(), Stack{"R"});
    EXPECT_EQ(nav->rootViewController(), root);
    EXPECT_TRUE(isChild(root));
    EXPECT_EQ(shown(), Stack{"R"});
    EXPECT_EQ(root->view()->frame().origin, (Point{0, 0}));
    // The root does have a back button, but a hidden one, so a test has to look at isHidden and
    // not at whether the button exists.
    ASSERT_TRUE(root->navigationBar->backBtn());
    EXPECT_TRUE(root->navigationBar->backBtn()->isHidden());
    // The pan stays enabled with the root alone; that a swipe then does nothing is decided later,
    // when the pan begins.
    EXPECT_TRUE(nav->recognizer()->isEnabled());
}

TEST_F(QVSNavigationControllerTest, AnimatedPushSlidesInAndShrinksTheCoveredScreenUnderTheMask) {
    auto a = screen("A");
    nav->pushViewController(a, true);
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
    EXPECT_TRUE(isChild(a));
    EXPECT_EQ(shown(), (Stack{"R", "A"}));
    EXPECT_EQ(a->view()->frame().x(), 0) << "model value at its end";
    // The layer's position is its centre. At rest that is 160, half the width, so 320 + 160 = 480
    // puts the whole view one screen to the right while the model frame already says 0.
    EXPECT_EQ(a->view()->layer().presentationState().position.x, 320 + 160) << "starts beyond the right edge";
    EXPECT_EQ(mask().superview(), root->view().get());
    EXPECT_EQ(root->view()->subviews().back().get(), &mask()) << "mask on top of the covered view";

    // Half way through, the centre must lie between its start at 480 and its end at 160; the
    // bounds leave the timing curve open.
    advance(0.25);
    double midway = a->view()->layer().presentationState().position.x;
    EXPECT_GT(midway, 160);
    EXPECT_LT(midway, 480);
    EXPECT_TRUE(posted.empty());

    // 0.25 + 0.26 = 0.51 s, just past the half second of the push. Until then nothing may be
    // posted.
    advance(0.26);
    EXPECT_EQ(posted, Stack{"PushFinishNotification R,A"});
    EXPECT_EQ(log, (Stack{"R willDisappear", "R pushFinished A"}));
    EXPECT_EQ(shown(), Stack{"A"}) << "covered view taken off";
    // The covered view keeps its shrunken scale and its mask though it is off the screen. A later
    // pop or swipe back starts from exactly this state.
    EXPECT_EQ(root->view()->transform(), AffineTransform::makeScale(0.9, 0.9));
    EXPECT_DOUBLE_EQ(mask().alpha(), 0.4);
    EXPECT_EQ(nav->defaultAnimation()->newOriginal(), (Rect{0, 0, 320, 568}));
}

TEST_F(QVSNavigationControllerTest, UnanimatedPushAndPopPostBeforeTheyReturn) {
    auto a = screen("A");
    nav->pushViewController(a, false);
    // The clock is not advanced anywhere in this test, so a notification that waited for a later
    // turn of the loop would be missing here.
    EXPECT_EQ(posted, Stack{"PushFinishNotification R,A"});
    EXPECT_EQ(shown(), Stack{"A"});
    EXPECT_DOUBLE_EQ(mask().alpha(), 0.4);

    EXPECT_EQ(nav->popViewControllerAnimated(false), a);
    // The push has already put its own line into the record, so only the last entry is compared.
    EXPECT_EQ(posted.back(), "PopFinishNotification A,R");
    EXPECT_EQ(stack(), Stack{"R"});
    EXPECT_EQ(shown(), Stack{"R"});
    EXPECT_TRUE(root->view()->transform().isIdentity());
    // A pop without animation has to reach the same end as an animated one: no scale on the
    // uncovered view and no mask left on it.
    EXPECT_FALSE(mask().superview());
}

TEST_F(QVSNavigationControllerTest, PopKeepsTheScreenOnTheStackUntilItsEndNotification) {
    auto a = pushAll({"A"})[0];
    // The popped screen is returned at once, though it leaves the stack only at the end of the
    // animation.
    EXPECT_EQ(nav->popViewControllerAnimated(true), a);
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
    EXPECT_EQ(shown(), (Stack{"R", "A"})) << "uncovered view inserted beneath";
    EXPECT_EQ(mask().superview(), root->view().get());

    // 0.49 s and then 0.02 s more stand on either side of the half second, which ties the change
    // of the stack to the end notification and not to the call.
    advance(0.49);
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
    advance(0.02);
    EXPECT_EQ(posted, Stack{"PopFinishNotification A,R"});
    EXPECT_EQ(stack(), Stack{"R"});
    EXPECT_FALSE(isChild(a));
    EXPECT_EQ(shown(), Stack{"R"});
    // The uncovered screen hears of the finished pop before the popped one is told that it
    // disappears. Code in either callback may depend on this order.
    EXPECT_EQ(log, (Stack{"R popFinished A", "A willDisappear"}));
    EXPECT_TRUE(root->view()->transform().isIdentity());
    EXPECT_DOUBLE_EQ(mask().alpha(), 0);
    EXPECT_FALSE(mask().superview());
    // The popped view is left one screen width to the right, where its slide ended.
    EXPECT_EQ(a->view()->frame().x(), 320);
}

TEST_F(QVSNavigationControllerTest, PoppingTheRootAloneChangesNothing) {
    // All three ways of popping answer with the root when nothing can be popped, so the return
    // value alone does not say that a pop took place.
    EXPECT_EQ(nav->popViewControllerAnimated(true), root);
    EXPECT_EQ(nav->pop2RootViewControllerAnimated(true), root);
    EXPECT_EQ(nav->popManyViewControllerAnimated(true, 1), root);
    advance(1);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(stack(), Stack{"R"});
}

struct PopSeveralCase {
    const char* name;
    int howmany;  // 0: pop to the root
    // The two expected stacks: right after the call, with the middle screens gone but the top one
    // still there, and after the animation.
    Stack atOnce, after;
    // Null stands for a refused request, which posts nothing.
    const char* notification;
};

TEST_F(QVSNavigationControllerTest, PopsOfSeveralDropTheMiddleAtOnceAndAnimateOnlyTheTop) {
    // From R, A, B, D a pop of two drops B at once and slides D away over A, so one notification,
    // "D,A", covers both screens. A count of 4 would take the root as well and is refused, as is
    // -1.
    const PopSeveralCase cases[] = {
        {"two of four", 2, {"R", "A", "D"}, {"R", "A"}, "PopFinishNotification D,A"},
        {"to the root", 0, {"R", "D"}, {"R"}, "PopFinishNotification D,R"},
        {"one", 1, {"R", "A", "B", "D"}, {"R", "A", "B"}, "PopFinishNotification D,B"},
        {"as many as stacked", 4, {"R", "A", "B", "D"}, {"R", "A", "B", "D"}, nullptr},
        {"none", -1, {"R", "A", "B", "D"}, {"R", "A", "B", "D"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screens = pushAll({"A", "B", "D"});
        auto answer = c.howmany == 0 ? nav->pop2RootViewControllerAnimated(true)
                                     : nav->popManyViewControllerAnimated(true, c.howmany);
        // The answer is the root in each case, even when the pop ends on A or B or is refused.
        EXPECT_EQ(answer, root);
        EXPECT_EQ(stack(), c.atOnce);
        advance(0.6);
        EXPECT_EQ(stack(), c.after);
        EXPECT_EQ(posted, c.notification ? Stack{c.notification} : Stack{});
        EXPECT_EQ(shown(), Stack{c.after.back()});
        // Children must match the final stack: the screens dropped from the middle have to be
        // detached as well, not just the animated one.
        for (const auto& s : screens) {
            bool stacked = std::find(c.after.begin(), c.after.end(), s->name()) != c.after.end();
            EXPECT_EQ(isChild(s), stacked) << s->name();
        }
        // Goes back to the root so that the next case can push A, B and D anew. Its notification
        // does no harm, since pushAll clears the record.
        nav->pop2RootViewControllerAnimated(false);
    }
}

TEST_F(QVSNavigationControllerTest, EndNotificationsOfOtherContainersAreIgnored) {
    auto a = pushAll({"A"})[0];
    auto stranger = screen("X");
    // Each pair joins the stacked screen A with one that the container does not hold. One known
    // screen is therefore not enough for the container to act; reacting here would drop A or
    // change the views of a container that made no transition.
    QVSNavigationTransition::post(QVSNavigationControllerPushFinishNotification, a, stranger);
    QVSNavigationTransition::post(QVSNavigationControllerPopFinishNotification, stranger, a);
    QVSNavigationTransition::post(QVSNavigationControllerMovingEndNotification, stranger, a);
    QVSNavigationTransition::post(QVSNavigationControllerMovingCancelNotification, stranger, a);
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
    EXPECT_EQ(shown(), Stack{"A"});
    EXPECT_TRUE(log.empty());
}

TEST_F(QVSNavigationControllerTest, ASecondPopBeforeTheFirstEndsRemovesOnlyOneScreen) {
    pushAll({"A", "B"});
    nav->popViewControllerAnimated(true);
    advance(0.1);
    // At 0.1 s B is still on the stack, because a pop removes its screen at the end. The second
    // call therefore meets B again and must not lead to A being removed too.
    nav->popViewControllerAnimated(true);
    advance(1);
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
}

// ---- Swipe back ----

struct SwipeCase {
    const char* name;
    double distance;  // finger's distance from where the pan began, at release
    bool completes;
};

TEST_F(QVSNavigationControllerTest, SwipeCompletesOnlyBeyondAQuarterOfTheWidth) {
    const SwipeCase cases[] = {
        {"well past", 100, true},
        {"just past", 80.5, true},
        {"exactly a quarter", 80, false},
        {"short", 40, false},
        {"to the left", -60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = pushAll({"A"})[0];
        driver->touchDown({100, 300});
        driver->touchMove({120, 300});  // past the pan's hysteresis: the swipe begins here
        ASSERT_TRUE(nav->isMoving());
        // The distance counts from 120, where the pan was recognised, and not from the touch at
        // 100. The first 20 points move nothing, so the cases add their distance to 120.
        EXPECT_EQ(nav->startTouch(), (Point{120, 300}));
        EXPECT_FALSE(host->window()->isUserInteractionEnabled()) << "window touches off while dragging";
        // The root's view goes in beneath A as soon as the swipe begins, or the drag would uncover
        // an empty container.
        EXPECT_EQ(shown(), (Stack{"R", "A"}));
        driver->touchMove({120 + c.distance, 300});
        EXPECT_DOUBLE_EQ(a->view()->frame().x(), std::max(c.distance, 0.0)) << "follows the finger";
        driver->touchUp({120 + c.distance, 300});
        // A drag to the left holds the view at 0, so there is no way back to animate; when its
        // notification is posted is left open here.
        if (c.distance > 0) {
            EXPECT_TRUE(posted.empty()) << "the closing animation runs first";
        }
        advance(0.51);
        EXPECT_TRUE(host->window()->isUserInteractionEnabled()) << "and on again after";
        EXPECT_FALSE(nav->isMoving());
        if (c.completes) {
            EXPECT_EQ(posted, Stack{"MovingEndNotification A,R"});
            EXPECT_EQ(stack(), Stack{"R"});
            EXPECT_EQ(shown(), Stack{"R"});
            EXPECT_TRUE(root->view()->transform().isIdentity());
            EXPECT_FALSE(mask().superview());
        } else {
            EXPECT_EQ(posted, Stack{"MovingCancelNotification A,R"});
            EXPECT_EQ(stack(), (Stack{"R", "A"}));
            EXPECT_EQ(shown(), Stack{"A"});
            EXPECT_EQ(a->view()->frame().x(), 0);
            // A cancelled swipe puts the covered state back, scale 0.9 and mask 0.4, just as a
            // finished push leaves it, so the next swipe or pop starts from the right values.
            EXPECT_EQ(root->view()->transform(), AffineTransform::makeScale(0.9, 0.9));
            EXPECT_DOUBLE_EQ(mask().alpha(), 0.4);
            // Only the cancelled cases still have A on the stack. Taking it off gives the next
            // case the root alone to push on.
            nav->popViewControllerAnimated(false);
        }
    }
}

TEST_F(QVSNavigationControllerTest, SwipeScalesTheScreenBeneathAndClampsTheOffset) {
    auto a = pushAll({"A"})[0];
    driver->touchDown({10, 300});
    driver->touchMove({30, 300});
    // The swipe began at 30, so the offset is 160, half the width.
    driver->touchMove({30 + 160, 300});
    EXPECT_DOUBLE_EQ(a->view()->frame().x(), 160);
    AffineTransform t = root->view()->transform();
    // With the offset at 160 the horizontal factor is 0.9 + 0.05 = 0.95, and the mask has lost
    // half of its 0.4, leaving 0.2.
    EXPECT_DOUBLE_EQ(t.a, 0.9 + 0.1 * 160 / 320);
    // 0.9 + 16 / 568 is about 0.928, less than the horizontal 0.95, so the screen beneath is
    // slightly out of proportion during the drag.
    EXPECT_DOUBLE_EQ(t.d, 0.9 + 0.1 * 160 / 568) << "the vertical factor divides by the height";
    EXPECT_DOUBLE_EQ(mask().alpha(), 0.4 - 0.4 * 160 / 320);

    driver->touchMove({30 + 500, 300});
    EXPECT_DOUBLE_EQ(a->view()->frame().x(), 320) << "at most one screen width";
    // 0 - 30 gives an offset of -30, which is held at 0. Releasing there counts as too short,
    // although the finger had been far to the right before: the offset at release decides.
    driver->touchMove({0, 300});
    EXPECT_DOUBLE_EQ(a->view()->frame().x(), 0) << "a drag to the left counts as none";
    EXPECT_DOUBLE_EQ(mask().alpha(), 0.4);
    driver->touchUp({0, 300});
    advance(0.6);
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
}

TEST_F(QVSNavigationControllerTest, SwipeWithOnlyTheRootDoesNothing) {
    // 240 points would be far enough to complete a swipe, so it is the missing screen beneath that
    // stops this one.
    driver->drag({10, 300}, {250, 300});
    advance(1);
    EXPECT_FALSE(nav->isMoving());
    EXPECT_TRUE(host->window()->isUserInteractionEnabled());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(root->view()->frame().x(), 0);
}

TEST_F(QVSNavigationControllerTest, CancelledSwipeReturnsTheScreen) {
    auto a = pushAll({"A"})[0];
    driver->touchDown({10, 300});
    driver->touchMove({30, 300});
    driver->touchMove({200, 300});
    // The finger is 170 points from the start of the swipe, well past the 80 that complete it on
    // release. A cancelled touch returns the screen whatever the distance.
    driver->touchCancel();
    advance(0.6);
    EXPECT_EQ(posted, Stack{"MovingCancelNotification A,R"});
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
    EXPECT_TRUE(host->window()->isUserInteractionEnabled());
}

TEST_F(QVSNavigationControllerTest, TheBackButtonPopsThroughTheContainer) {
    auto a = pushAll({"A"})[0];
    // The tap goes through hit testing like a user's, so it also proves that the button is visible
    // and not covered.
    View* back = a->navigationBar->backBtn().get();
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isHidden());
    ASSERT_TRUE(driver->tap(*back));
    advance(0.6);
    EXPECT_EQ(stack(), Stack{"R"});
}

// ---- Swipes that meet other transitions ----

TEST_F(QVSNavigationControllerTest, ASwipeDuringThePopOfTheBackButtonLeavesTheAppTakingTouches) {
    auto a = pushAll({"A"})[0];
    ASSERT_TRUE(driver->tap(*a->navigationBar->backBtn()));
    // The pop has 0.3 s left when the finger comes down, and the 0.4 s below let it end in the
    // middle of the drag.
    advance(0.2);
    driver->touchDown({5, 300});
    driver->touchMove({25, 300});
    driver->touchMove({120, 300});
    advance(0.4);  // the pop ends under the finger
    EXPECT_EQ(stack(), Stack{"R"});
    // These moves arrive after the pop has ended. They must not drag the root, which has no screen
    // beneath it, nor turn the window's touches off for good.
    driver->touchMove({200, 300});
    driver->touchUp({200, 300});
    advance(0.6);
    EXPECT_TRUE(host->window()->isUserInteractionEnabled());
    EXPECT_TRUE(nav->view()->isUserInteractionEnabled());
    EXPECT_FALSE(nav->isMoving());
    EXPECT_EQ(stack(), Stack{"R"});
    EXPECT_EQ(shown(), Stack{"R"});
    EXPECT_TRUE(root->view()->transform().isIdentity()) << "the pop's end state, not the drag's";
    EXPECT_FALSE(mask().superview());

    // The flags alone could be right while taps still go astray, so a real tap on a new screen
    // completes the proof.
    auto b = screen("B");
    nav->pushViewController(b, false);
    ASSERT_TRUE(driver->tap(*b->navigationBar->backBtn())) << "taps reach the screens again";
    advance(0.6);
    EXPECT_EQ(stack(), Stack{"R"});
}

TEST_F(QVSNavigationControllerTest, AModalContainerClosedUnderASwipeLeavesTheAppTakingTouches) {
    // The album's container closes itself once its photos are prepared, maybe under a finger.
    auto modal = std::make_shared<QVSNavigationController>(screen("M"));
    // Two screens are needed in the modal container, because a swipe does nothing with the root
    // alone.
    modal->pushViewController(screen("N"), false);
    nav->presentViewController(modal, false);
    host->settle();
    driver->touchDown({5, 300});
    driver->touchMove({25, 300});
    driver->touchMove({120, 300});
    ASSERT_FALSE(host->window()->isUserInteractionEnabled()) << "touches are off while a swipe moves";
    modal->dismissViewController(false);
    // The container is dismissed and the test gives up its own reference while the finger is still
    // down. The window outlives the container, so its touches have to come back on without the end
    // of the swipe.
    modal.reset();
    driver->touchMove({200, 300});
    driver->touchUp({200, 300});
    advance(0.6);
    EXPECT_TRUE(host->window()->isUserInteractionEnabled());
    auto a = pushAll({"A"})[0];
    ASSERT_TRUE(driver->tap(*a->navigationBar->backBtn())) << "taps reach the screens again";
    advance(0.6);
    EXPECT_EQ(stack(), Stack{"R"});
}

TEST_F(QVSNavigationControllerTest, ASwipeDuringAPushLeavesThePushedScreenShown) {
    auto a = screen("A");
    auto open = std::make_shared<Button>(Rect{100, 300, 120, 60});
    // The push starts from a tap, as it does in the app. The swipe that follows runs at y 200,
    // clear of this button, which reaches from 300 to 360.
    open->addTarget(this, [&](Control&) { nav->pushViewController(a, true); }, ControlEvent::TouchUpInside);
    root->view()->addSubview(open);
    ASSERT_TRUE(driver->tap(*open));
    advance(0.1);
    driver->touchDown({5, 200});
    driver->touchMove({25, 200});
    driver->touchMove({150, 200});
    // 0.1 + 0.4 s brings the push to its end with the finger still down.
    advance(0.4);  // the push ends under the finger
    driver->touchMove({250, 200});
    // The finger is 225 points from where it could have begun a swipe, far beyond the quarter
    // width, and yet A stays: a drag begun during a push does not become a pop of the pushed
    // screen.
    driver->touchUp({250, 200});
    advance(0.6);
    EXPECT_TRUE(host->window()->isUserInteractionEnabled());
    EXPECT_EQ(stack(), (Stack{"R", "A"}));
    EXPECT_EQ(shown(), Stack{"A"});
    EXPECT_EQ(a->view()->frame().x(), 0);

    // The same path on a settled stack does complete, which shows that the earlier drag has left
    // nothing blocked.
    driver->drag({5, 200}, {250, 200});
    advance(0.6);
    EXPECT_EQ(stack(), Stack{"R"}) << "a swipe on the settled stack takes it back";
    EXPECT_EQ(shown(), Stack{"R"});
    EXPECT_TRUE(root->view()->transform().isIdentity());
    EXPECT_TRUE(host->window()->isUserInteractionEnabled());
}

struct LateTransitionCase {
    const char* name;
    double release;  // the finger's distance from where the swipe began
    bool push;       // a push from code, else the dragged screen popping itself
    double after;    // seconds after the release, or below 0: while the finger still drags
    Stack stack;
    // The expected end notifications in order. Two entries mean that the swipe ends first and the
    // transition from code follows it.
    Stack ends;
};

TEST_F(QVSNavigationControllerTest, APushOrPopFromCodeWaitsForTheSwipeToEnd) {
    // A release at 200 completes the swipe and one at 30 returns the screen. A pop asked for while
    // A is already leaving adds nothing, so there is one notification. After a return the pop
    // still has to run, and a push covers whichever screen the swipe left on top: R after 200, A
    // after 30.
    const LateTransitionCase cases[] = {
        {"pop while closing", 200, false, 0.2, {"R"}, {"MovingEndNotification A,R"}},
        {"pop while returning", 30, false, 0.2, {"R"}, {"MovingCancelNotification A,R", "PopFinishNotification A,R"}},
        {"push while closing", 200, true, 0.2, {"R", "B"}, {"MovingEndNotification A,R", "PushFinishNotification R,B"}},
        {"push while returning", 30, true, 0.2, {"R", "A", "B"},
         {"MovingCancelNotification A,R", "PushFinishNotification A,B"}},
        {"pop while dragging", 200, false, -1, {"R"}, {"MovingEndNotification A,R"}},
        {"push while dragging", 30, true, -1, {"R", "A", "B"},
         {"MovingCancelNotification A,R", "PushFinishNotification A,B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = pushAll({"A"})[0];
        auto b = screen("B");
        // The pop goes through the screen's own goback and the push through the container, the two
        // ways in which a late reply may change the stack.
        auto land = [&] {
            if (c.push) nav->pushViewController(b, true);
            else a->goback();
        };
        driver->touchDown({5, 300});
        driver->touchMove({25, 300});
        driver->touchMove({25 + c.release, 300});
        if (c.after < 0) {
            // Posted and not called directly, so it runs from the loop during the next advance,
            // between two touch events.
            RunLoop::main().post(land);  // a reply lands while the finger is down
            advance(0.1);
        }
        driver->touchUp({25 + c.release, 300});
        if (c.after >= 0) {
            RunLoop::main().postDelayed(c.after, land);
        }
        // Leaves time for the swipe's closing animation and, after it, a whole half-second
        // transition that had to wait.
        advance(1.2);
        EXPECT_EQ(posted, c.ends);
        EXPECT_TRUE(host->window()->isUserInteractionEnabled());
        EXPECT_TRUE(nav->view()->isUserInteractionEnabled());
        EXPECT_FALSE(nav->isMoving());
        EXPECT_EQ(stack(), c.stack);
        EXPECT_EQ(shown(), Stack{c.stack.back()});
        EXPECT_EQ(nav->topViewController()->view()->frame().x(), 0);
        // The top screen may have been the shrunken one beneath the swipe, so its scale has to be
        // gone whichever way the case ended.
        EXPECT_TRUE(nav->topViewController()->view()->transform().isIdentity());
        // The cases end with up to three screens on the stack. Going back to the root and clearing
        // the record lets the next one start alike.
        nav->pop2RootViewControllerAnimated(false);
        posted.clear();
    }
}

// ---- Transitions cut short by newer ones ----

TEST_F(QVSNavigationControllerTest, APushCutShortLeavesNoViewOverTheScreensBeneath) {
    auto a = screen("A"), b = screen("B");
    nav->pushViewController(a, true);
    advance(0.1);
    // The first push has 0.4 s to go. Its end work, taking the root's view off, still has to be
    // done although a newer transition has replaced it.
    nav->pushViewController(b, true);  // a reply opens a page while the first still slides in
    advance(0.6);
    EXPECT_EQ(stack(), (Stack{"R", "A", "B"}));
    EXPECT_EQ(shown(), Stack{"B"});
    ASSERT_TRUE(driver->tap(*b->navigationBar->backBtn()));
    advance(0.6);
    EXPECT_EQ(shown(), Stack{"A"}) << "the root's view is not left over A";
    // The mask moves from view to view with each transition. Left on A it would dim the screen and
    // lie over its buttons.
    EXPECT_NE(mask().superview(), a->view().get());
    ASSERT_TRUE(driver->tap(*a->navigationBar->backBtn()));
    advance(0.6);
    EXPECT_EQ(stack(), Stack{"R"});
    EXPECT_EQ(shown(), Stack{"R"});
    EXPECT_TRUE(root->view()->transform().isIdentity());
    EXPECT_FALSE(mask().superview());
}

TEST_F(QVSNavigationControllerTest, PoppingToTheRootDuringAPushTakesTheDroppedViewAway) {
    auto a = pushAll({"A"})[0];
    auto b = screen("B");
    nav->pushViewController(b, true);
    advance(0.2);
    // The push of B is unfinished, so A's view is still in the container as the covered one. A
    // leaves the stack at once as a middle screen, and its view has to go with it.
    nav->pop2RootViewControllerAnimated(true);
    advance(0.6);
    EXPECT_EQ(stack(), Stack{"R"});
    EXPECT_EQ(shown(), Stack{"R"}) << "A's view went with A";
    EXPECT_FALSE(a->view()->superview());
    EXPECT_FALSE(mask().superview());
    EXPECT_TRUE(root->view()->transform().isIdentity());
    // A view left behind could still catch touches without being noticed, so a tap on a newly
    // pushed screen checks that nothing lies above it.
    auto c = screen("C");
    nav->pushViewController(c, false);
    ASSERT_TRUE(driver->tap(*c->navigationBar->backBtn())) << "taps reach the top screen";
    advance(0.6);
    EXPECT_EQ(shown(), Stack{"R"});
}

// ---- Screens without a bar of their own ----

class ListScreen : public ViewController {
public:
    // Built on the plain ViewController and without a bar, so the container has to make room at
    // the top of the list. The table exists only once the view has loaded.
    void viewDidLoad() override {
        table = std::make_shared<TableView>(Rect{0, 0, 320, 568});
        view()->addSubview(table);
    }
    std::shared_ptr<TableView> table;
};

TEST_F(QVSNavigationControllerTest, PushedScreenWithoutBarGetsItsScrollViewsInset) {
    const std::pair<const char*, double> versions[] = {{"7.0", 66}, {"8.1", 66}, {"6.1.3", 46}};
    for (const auto& [version, bar] : versions) {
        SCOPED_TRACE(version);
        // Set before the push, since the push is what applies the inset. The system before 7 gets
        // 20 points less, 46 instead of 66.
        Device::current().setSystemVersion(version);
        auto list = std::make_shared<ListScreen>();
        nav->pushViewController(list, false);
        EXPECT_EQ(list->table->contentInset().top, bar);
        // The offset is the negative inset, so the list starts scrolled to its very top. With the
        // inset alone the first row would begin hidden.
        EXPECT_EQ(list->table->contentOffset().y, -bar);
        nav->popViewControllerAnimated(false);
    }
}

// ---- Touches during transitions ----

TEST_F(QVSNavigationControllerTest, ScreensTakeNoTapsWhileTheyMove) {
    auto a = screen("A");
    auto button = std::make_shared<Button>(Rect{100, 200, 120, 60});
    int taps = 0;
    button->addTarget(this, [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    // Asking for the view loads it, so the button is in place before the push begins.
    a->view()->addSubview(button);
    nav->pushViewController(a, true);
    // At 0.45 s the model frame of the view is already at its end and the point lies inside the
    // button, so only the blocked touches keep this tap from counting. The same tap at 0.55 s,
    // after the push, counts.
    advance(0.45);
    driver->tap(Point{160, 230});
    EXPECT_EQ(taps, 0);
    advance(0.1);
    driver->tap(Point{160, 230});
    EXPECT_EQ(taps, 1);
}

class ScrollingScreen : public LoggingScreen {
public:
    using LoggingScreen::LoggingScreen;
    // Calls the base class beyond LoggingScreen directly and builds its own content. The bar is
    // added after the table so that it lies above it.
    void viewDidLoad() override {
        QVSBasicViewController::viewDidLoad();
        table = std::make_shared<TableView>(Rect{0, 0, 320, 568});
        view()->addSubview(table);
        addNavigationBar();
    }
    std::shared_ptr<TableView> table;
};

class Rows : public TableViewDataSource {
public:
    long numberOfRowsInSection(TableView&, long) override { return 50; }
    // Reuses a cell that has scrolled away when there is one and makes a new one otherwise, so 50
    // rows need only about as many cells as fit on the screen.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath&) override {
        auto cell = table.dequeueReusableCell("row");
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    }
};

TEST_F(QVSNavigationControllerTest, VerticalDragScrollsTheListInsteadOfSwipingBack) {
    auto list = std::make_shared<ScrollingScreen>("L", &log);
    Rows rows;
    // Loads the view, which creates the table; without it the next line would use a null pointer.
    list->view();
    list->table->setDataSource(&rows);
    nav->pushViewController(list, false);
    host->settle();
    double before = list->table->contentOffset().y;
    // 250 points up and 5 sideways: clearly vertical, so the list must win over the container's
    // pan although the drag does move a little to the right.
    driver->drag({160, 400}, {165, 150});
    advance(2);
    EXPECT_GT(list->table->contentOffset().y, before + 100);
    EXPECT_EQ(list->view()->frame().x(), 0);
    EXPECT_EQ(stack(), (Stack{"R", "L"}));
    EXPECT_TRUE(host->window()->isUserInteractionEnabled());
    // The rows live on the stack of this test and go before the table, which the container still
    // holds. The table must not keep their address.
    list->table->setDataSource(nullptr);
}

// ---- The second transition ----

TEST_F(QVSNavigationControllerTest, ZoomInTransitionPostsItsEndsAndHalvesTheThreshold) {
    auto zoom = std::make_shared<QVSNavigationZoomInAnimation>();
    nav->setAnimationDelegate(zoom);
    // 160 is half the width, twice the quarter that the default animation asks for.
    EXPECT_EQ(zoom->movingEndOffestAnimated(true), 160);
    EXPECT_EQ(zoom->movingEndOffestAnimated(false), 0);

    auto a = screen("A");
    nav->pushViewController(a, true);
    // The presentation state shows the start of the growth right after the call; the model
    // transform is already the identity.
    EXPECT_NEAR(a->view()->layer().presentationState().transform.a, 0.5, 1e-9) << "grows from half size";
    advance(0.51);
    EXPECT_EQ(posted, Stack{"PushFinishNotification R,A"});
    EXPECT_TRUE(a->view()->transform().isIdentity());
    EXPECT_EQ(a->view()->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(zoom->newOriginal(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(shown(), Stack{"A"});

    nav->popViewControllerAnimated(true);
    advance(0.51);
    EXPECT_EQ(posted.back(), "PopFinishNotification A,R");
    EXPECT_EQ(stack(), Stack{"R"});
    // The uncovered screen has to come back with neither scale nor shifted frame, since this
    // animation transforms views as well as sliding none of them out of place.
    EXPECT_TRUE(root->view()->transform().isIdentity());
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 320, 568}));

    // A swipe asks the delegate how to move the views, so without one the pan is switched off
    // altogether.
    nav->setAnimationDelegate(nullptr);
    EXPECT_FALSE(nav->recognizer()->isEnabled()) << "no pan without a delegate";
}

}  // namespace
}  // namespace qvs::test
