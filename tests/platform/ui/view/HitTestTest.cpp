/*
 * Checks which view a window finds under a point. A table of cases builds the same small tree
 * afresh, changes one thing and compares the name of the view that was hit; separate tests cover
 * an enlarged touch area, a switched-off or hidden window, and views in the middle of an
 * animation. A view that can't take the touch is passed over together with its subviews, and the
 * search goes on to what lies behind it, down to the window itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

class HitTest : public test::UiTest {};

// A button-like view whose touch area reaches `margin` points beyond its bounds.
class EnlargedView : public View {
public:
    using View::View;
    double margin = 20;
    // A negative inset makes the rectangle grow: with margin 20, bounds of 20 by 20 take points
    // from -20 up to 40 on both axes.
    bool pointInside(Point p, const Event*) const override { return bounds().insetBy(-margin, -margin).contains(p); }
};

// One row of the table: setup changes the fresh views, then a single hit test at point must give
// the view named in expected.
struct HitCase {
    const char* name;
    std::function<void(View& back, View& front, View& child)> setup;
    Point point;  // in the window
    const char* expected;
};

TEST_F(HitTest, SkipsHiddenTransparentAndDisabledViews) {
    // back (0,0,200,200) under front (50,50,100,100) holding child (10,10,20,20).
    const HitCase cases[] = {
        {"topmost wins", [](View&, View&, View&) {}, {55, 55}, "front"},
        {"deepest wins", [](View&, View&, View&) {}, {65, 65}, "child"},
        {"outside front", [](View&, View&, View&) {}, {10, 10}, "back"},
        {"outside everything", [](View&, View&, View&) {}, {300, 300}, "window"},
        {"front hidden", [](View&, View& f, View&) { f.setHidden(true); }, {65, 65}, "back"},
        {"front alpha 0.009", [](View&, View& f, View&) { f.setAlpha(0.009); }, {65, 65}, "back"},
        {"front alpha 0.01 still hit", [](View&, View& f, View&) { f.setAlpha(0.01); }, {65, 65}, "child"},
        {"front interaction off", [](View&, View& f, View&) { f.setUserInteractionEnabled(false); }, {65, 65}, "back"},
        {"child interaction off", [](View&, View&, View& c) { c.setUserInteractionEnabled(false); }, {65, 65}, "front"},
        {"child hidden", [](View&, View&, View& c) { c.setHidden(true); }, {65, 65}, "front"},
        {"a child beyond its parent's bounds is not reached",
         [](View&, View&, View& c) { c.setFrame({90, 90, 40, 40}); }, {160, 160}, "back"},
        {"the same child inside the parent's bounds", [](View&, View&, View& c) { c.setFrame({90, 90, 40, 40}); },
         {145, 145}, "child"},
        {"moved by transform", [](View&, View& f, View&) { f.setTransform(AffineTransform::makeTranslation(100, 0)); },
         {155, 55}, "front"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is built again for each case, so a view hidden or moved by one setup doesn't
        // affect the next.
        auto window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        auto back = std::make_shared<View>(Rect{0, 0, 200, 200});
        auto front = std::make_shared<View>(Rect{50, 50, 100, 100});
        auto child = std::make_shared<View>(Rect{10, 10, 20, 20});
        window->addSubview(back);
        window->addSubview(front);
        front->addSubview(child);
        c.setup(*back, *front, *child);
        View* hit = window->hitTest(c.point, nullptr);
        // Turns the pointer into a name, so a failed case prints which view was hit and not an
        // address.
        const char* name = hit == back.get()     ? "back"
                           : hit == front.get()  ? "front"
                           : hit == child.get()  ? "child"
                           : hit == window.get() ? "window"
                                                 : "none";
        EXPECT_STREQ(name, c.expected);
    }
}

TEST_F(HitTest, EnlargedTouchAreaAndSwitchedOffWindow) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto button = std::make_shared<EnlargedView>(Rect{100, 100, 20, 20});
    window->addSubview(button);
    // The button starts at 100 and its touch area at 80, so 95 is inside and 79 is just outside.
    EXPECT_EQ(window->hitTest({95, 95}, nullptr), button.get());
    EXPECT_EQ(window->hitTest({79, 95}, nullptr), window.get());
    button->margin = 0;
    EXPECT_EQ(window->hitTest({95, 95}, nullptr), window.get());

    window->setUserInteractionEnabled(false);
    // A switched-off window gives null, not itself, even for a point on its button.
    EXPECT_EQ(window->hitTest({110, 110}, nullptr), nullptr);
    window->setUserInteractionEnabled(true);
    EXPECT_EQ(window->hitTest({110, 110}, nullptr), button.get());
}

TEST_F(HitTest, HiddenWindowTakesNoTouchesUntilShown) {
    auto window = std::make_shared<Window>();
    // A new window starts hidden and gives null for points inside it until it is shown.
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), nullptr);
    window->makeKeyAndVisible();
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), window.get());
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(HitTest, AnimatingViewTakesTouchesOnlyWhenAllowed) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    window->addSubview(v);

    View::animate(0.3, [&] { v->setAlpha(0.5); });
    // The alpha is on its way to 0.5, far above the limit for touches, so it is the running
    // animation that lets the touch fall through to the window. Once the 0.3 seconds are over, the
    // view takes touches again.
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), window.get());
    advance(0.3);
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), v.get());

    View::animate(0.3, 0, AnimationOption::AllowUserInteraction, [&] { v->setAlpha(1); });
    // The same kind of animation with AllowUserInteraction keeps the view reachable from the
    // start.
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), v.get());
}

}  // namespace
}  // namespace qvs
