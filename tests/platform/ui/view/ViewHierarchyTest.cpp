/*
 * Checks the view tree: the order of subviews, the matching order of their layers, move callbacks,
 * ownership, tag search and autoresizing. Views are told apart by their tags, so an arrangement
 * can be written as a list of numbers, running from back to front. The ordering test runs a table
 * of operations, each on a fresh parent, and compares both the subviews and the sublayers with the
 * same expected list. The callback test uses views that log their hooks, and needs a visible
 * window and a run to idle before layout shows up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

class HierarchyTest : public test::UiTest {
protected:
    std::shared_ptr<View> named(long tag) {
        auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
        v->setTag(tag);
        return v;
    }
    static std::vector<long> tags(const View& v) {
        std::vector<long> out;
        for (const auto& s : v.subviews()) out.push_back(s->tag());
        return out;
    }
    // The subviews as their layers stand among the sublayers (a plain layer shows as 0).
    static std::vector<long> layerTags(const View& v) {
        std::vector<long> out;
        // Zero marks a layer without a view, so views whose order is checked need a tag other than
        // 0.
        for (const auto& l : v.layer().sublayers()) out.push_back(l->view() ? l->view()->tag() : 0);
        return out;
    }
};

// One row of the ordering table. The operation gets a parent holding views 1, 2 and 3, those views
// in `v`, and a view tagged 9 that has no superview yet.
struct OrderCase {
    const char* name;
    std::function<void(View& parent, std::vector<std::shared_ptr<View>>& v, std::shared_ptr<View> extra)> op;
    std::vector<long> expected;
};

TEST_F(HierarchyTest, SubviewOrderAfterEachOperation) {
    // Indices outside the range are clamped when inserting but make an exchange do nothing. For a
    // view that is already a subview, the position counts after it has been taken out: putting 1
    // above 3 first leaves {2, 3}, then inserts behind 3 to give {2, 3, 1}. A reference view that
    // is not a subview sends the new view to the top, and adding a parent to its own child is
    // refused, since it would close a loop.
    const OrderCase cases[] = {
        {"add on top", [](View& p, auto&, auto x) { p.addSubview(x); }, {1, 2, 3, 9}},
        {"insert at 0", [](View& p, auto&, auto x) { p.insertSubview(x, 0); }, {9, 1, 2, 3}},
        {"insert at 1", [](View& p, auto&, auto x) { p.insertSubview(x, 1); }, {1, 9, 2, 3}},
        {"insert past the end", [](View& p, auto&, auto x) { p.insertSubview(x, 99); }, {1, 2, 3, 9}},
        {"insert at negative", [](View& p, auto&, auto x) { p.insertSubview(x, -4); }, {9, 1, 2, 3}},
        {"insert below 2", [](View& p, auto& v, auto x) { p.insertSubviewBelow(x, v[1].get()); }, {1, 9, 2, 3}},
        {"insert above 2", [](View& p, auto& v, auto x) { p.insertSubviewAbove(x, v[1].get()); }, {1, 2, 9, 3}},
        {"insert above the top", [](View& p, auto& v, auto x) { p.insertSubviewAbove(x, v[2].get()); }, {1, 2, 3, 9}},
        {"below a stranger adds on top", [](View& p, auto&, auto x) { View s; p.insertSubviewBelow(x, &s); }, {1, 2, 3, 9}},
        {"bring 1 to front", [](View& p, auto& v, auto) { p.bringSubviewToFront(v[0].get()); }, {2, 3, 1}},
        {"send 3 to back", [](View& p, auto& v, auto) { p.sendSubviewToBack(v[2].get()); }, {3, 1, 2}},
        {"add an own subview brings it up", [](View& p, auto& v, auto) { p.addSubview(v[0]); }, {2, 3, 1}},
        {"insert own 3 at 0", [](View& p, auto& v, auto) { p.insertSubview(v[2], 0); }, {3, 1, 2}},
        {"insert own 1 above 3", [](View& p, auto& v, auto) { p.insertSubviewAbove(v[0], v[2].get()); }, {2, 3, 1}},
        {"insert own 3 below 1", [](View& p, auto& v, auto) { p.insertSubviewBelow(v[2], v[0].get()); }, {3, 1, 2}},
        {"exchange 0 and 2", [](View& p, auto&, auto) { p.exchangeSubviews(0, 2); }, {3, 2, 1}},
        {"exchange out of range", [](View& p, auto&, auto) { p.exchangeSubviews(0, 7); }, {1, 2, 3}},
        {"remove 2", [](View&, auto& v, auto) { v[1]->removeFromSuperview(); }, {1, 3}},
        {"the parent into its child is ignored",
         [](View& p, auto& v, auto) { v[0]->addSubview(p.sharedView()); }, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so that no operation sees the order left by the one before.
        auto parent = named(100);
        std::vector<std::shared_ptr<View>> v{named(1), named(2), named(3)};
        for (auto& s : v) parent->addSubview(s);
        // A plain sublayer on top must not disturb the subviews' order.
        parent->layer().addSublayer(std::make_shared<Layer>());
        c.op(*parent, v, named(9));
        EXPECT_EQ(tags(*parent), c.expected);
        std::vector<long> layers = layerTags(*parent);
        // Drops the plain layer before comparing: only the relative order of the view layers is
        // checked, not where the plain one ends up among them.
        layers.erase(std::remove(layers.begin(), layers.end(), 0), layers.end());
        EXPECT_EQ(layers, c.expected);
        // After a reorder, the superview pointers must still lead to this parent.
        for (const auto& s : parent->subviews()) EXPECT_EQ(s->superview(), parent.get());
    }
}

TEST_F(HierarchyTest, MovingBetweenSuperviewsLeavesTheOld) {
    auto a = named(1), b = named(2), child = named(3);
    a->addSubview(child);
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(child->superview(), b.get());
    // The layer tree has to follow the view tree: the child's layer hangs under B's and is gone
    // from A's.
    EXPECT_EQ(child->layer().superlayer(), &b->layer());
    EXPECT_TRUE(a->layer().sublayers().empty());
}

// Logs its hierarchy and layout hooks under its own name. The overrides do not call the base
// class.
class HookView : public View {
public:
    HookView(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void willMoveToSuperview(View* s) override { log_->push_back(name_ + " willMoveToSuperview " + (s ? "view" : "nil")); }
    void didMoveToSuperview() override { log_->push_back(name_ + " didMoveToSuperview"); }
    void willMoveToWindow(Window* w) override { log_->push_back(name_ + " willMoveToWindow " + (w ? "window" : "nil")); }
    void didMoveToWindow() override { log_->push_back(name_ + " didMoveToWindow"); }
    void didAddSubview(View*) override { log_->push_back(name_ + " didAddSubview"); }
    void willRemoveSubview(View*) override { log_->push_back(name_ + " willRemoveSubview"); }
    void layoutSubviews() override { log_->push_back(name_ + " layoutSubviews"); }

private:
    std::string name_;
    // Not owned: the log must outlive the view, including any hooks called while it is taken down.
    std::vector<std::string>* log_;
};

TEST_F(HierarchyTest, MoveHooksComeInThePhonesOrder) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto parent = std::make_shared<HookView>("parent", &log);
    auto child = std::make_shared<HookView>("child", &log);
    // Joined before the window comes in, then cleared from the log, so that the test sees a whole
    // subtree move at once.
    parent->addSubview(child);
    log.clear();

    window->addSubview(parent);
    // Only the parent changes superview, so the child gets just the window calls. The "will" calls
    // reach the whole subtree before the first "did" call. The window is no HookView, so its own
    // didAddSubview leaves no line.
    EXPECT_EQ(log, (std::vector<std::string>{"parent willMoveToSuperview view", "parent willMoveToWindow window",
                                             "child willMoveToWindow window", "parent didMoveToSuperview",
                                             "parent didMoveToWindow", "child didMoveToWindow"}));
    EXPECT_EQ(child->window(), window.get());

    log.clear();
    // Adding the views did not lay them out on the spot; the pass comes when the loop runs, the
    // parent before its child.
    runUntilIdle();  // the layout pass after the change
    EXPECT_EQ(log, (std::vector<std::string>{"parent layoutSubviews", "child layoutSubviews"}));

    log.clear();
    parent->removeFromSuperview();
    // The same order as on entering, with nil for both the superview and the window.
    EXPECT_EQ(log, (std::vector<std::string>{"parent willMoveToSuperview nil", "parent willMoveToWindow nil",
                                             "child willMoveToWindow nil", "parent didMoveToSuperview",
                                             "parent didMoveToWindow", "child didMoveToWindow"}));
    EXPECT_EQ(child->window(), nullptr);
}

TEST_F(HierarchyTest, RemovedSubviewIsReleasedWhenNobodyKeepsIt) {
    auto parent = named(1);
    std::weak_ptr<View> weak;
    {
        auto child = named(2);
        weak = child;
        parent->addSubview(child);
    }
    // The local pointer is gone, so the parent's subview list alone keeps the view alive.
    EXPECT_FALSE(weak.expired());
    // The temporary from lock() keeps the view alive until the end of this statement, so it is not
    // destroyed in the middle of its own removal; after that nothing owns it.
    weak.lock()->removeFromSuperview();
    EXPECT_TRUE(weak.expired());
}

TEST_F(HierarchyTest, ViewWithTagSearchesDepthFirstFromItself) {
    auto root = named(1);
    // Two views share the tag 3, and the search result shows which comes first.
    auto a = named(2), b = named(3), deep = named(3);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(1), root.get());
    // `a` is searched with everything beneath it before its sibling `b`, so the deeper view wins
    // over the one nearer the root.
    EXPECT_EQ(root->viewWithTag(3), deep.get());
    EXPECT_EQ(root->viewWithTag(42), nullptr);
    EXPECT_TRUE(deep->isDescendantOfView(root.get()));
    EXPECT_FALSE(root->isDescendantOfView(deep.get()));
}

TEST_F(HierarchyTest, AutoresizingFollowsTheSuperview) {
    auto parent = std::make_shared<View>(Rect{0, 0, 320, 480});
    // The parent grows by 100 each way, and the flexible parts share that in proportion to their
    // old sizes. Top margin 20 and height 40 take 20/60 and 40/60 of it, giving about 53.3 and
    // 106.7. With both side margins flexible, the left is 10 and the right 320 - 10 - 100 = 210,
    // so x grows by 100 * 10 / 220, about 4.5.
    struct Case {
        AutoresizingMask mask;
        Rect expected;
    } cases[] = {
        {Autoresizing::None, {10, 20, 100, 40}},
        {Autoresizing::FlexibleWidth, {10, 20, 200, 40}},
        {Autoresizing::FlexibleLeftMargin, {110, 20, 100, 40}},
        {Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleHeight, {10, 20 + 100 * 20.0 / 60, 100, 40 + 100 * 40.0 / 60}},
        {Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin, {10 + 100 * 10.0 / 220, 20, 100, 40}},
    };
    std::vector<std::shared_ptr<View>> subs;
    for (const auto& c : cases) {
        auto v = std::make_shared<View>(Rect{10, 20, 100, 40});
        v->setAutoresizingMask(c.mask);
        parent->addSubview(v);
        // Kept in the order of `cases`, since the loop below pairs the two by index.
        subs.push_back(v);
    }
    // The subviews are already in place at this point; it is this change of the parent's size that
    // adjusts them.
    parent->setFrame({0, 0, 420, 580});
    for (std::size_t i = 0; i < subs.size(); ++i) {
        SCOPED_TRACE(i);
        Rect f = subs[i]->frame();
        EXPECT_NEAR(f.x(), cases[i].expected.x(), 1e-9);
        EXPECT_NEAR(f.y(), cases[i].expected.y(), 1e-9);
        EXPECT_NEAR(f.width(), cases[i].expected.width(), 1e-9);
        EXPECT_NEAR(f.height(), cases[i].expected.height(), 1e-9);
    }
}

}  // namespace
}  // namespace qvs
