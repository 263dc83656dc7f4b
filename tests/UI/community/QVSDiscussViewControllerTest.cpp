// The community tab: its bar and "发帖" behind the login gate, the three lists in the paged
// container with their kept first pages, and each list's refresh on coming into view after more
// than 1200 seconds (a stored time ahead of the clock counting as stale).

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/basicUI/QVSTopBarSelectView.h"
#include "UI/community/QVSDiscussViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertView.h"
#include "tests/UI/community/CommunityListTestSupport.h"

namespace qvs::test {
namespace {

// One index ties the whole tab together: position 0, 1 or 2 here is also the strip button that
// showPage taps, the controller that list() returns and the entry in the stored-time keys. The
// tests move between pages by that index and then judge the result by requests counted per path,
// rows shown and times stored, so a changed order here has to be changed in all those places.
constexpr const char* kCommunityPaths[] = {"/api/article/list/1", "/api/article/listnewest/1",
                                           "/api/article/listhightlight/1"};

class CommunityTabTest : public CommunityListTest {
protected:
    // Each call builds a new controller, so a second call in one test plays a later start that can
    // only know what the first one left in storage.
    std::shared_ptr<QVSDiscussViewController> openTab() {
        auto tab = std::make_shared<QVSDiscussViewController>();
        show(tab);
        return tab;
    }
    // Anything other than 0 or 1 falls through to the last list; there is no range check.
    QVSDisgussTabViewController& list(QVSDiscussViewController& tab, int index) {
        return index == 0 ? *tab.allViewController : index == 1 ? *tab.newViewController : *tab.goodViewController;
    }
    // The ASSERT leaves only this helper, so after a failed tap the calling test still runs on
    // with the old page in front.
    void showPage(QVSDiscussViewController& tab, int index) {
        ASSERT_TRUE(driver->tap(*tab.scrollViewController->topBar()->buttons()[static_cast<std::size_t>(index)]));
        host->advance(0.5);
    }
    // The three replies differ in length (3, 2 and 1 rows) and share no ids, so a row count or a
    // first aid is enough to tell which list's page is on show. Only the first one announces a
    // further page.
    void serveAll() {
        server.on("GET", kCommunityPaths[0], FixtureReply::json(communityPage({1, 2, 3}, true)));
        server.on("GET", kCommunityPaths[1], FixtureReply::json(communityPage({4, 5}, false)));
        server.on("GET", kCommunityPaths[2], FixtureReply::json(communityPage({6}, false)));
    }
    // Panels of other kinds are skipped, and an empty string means that no alert is up.
    static std::string alertMessage() {
        for (auto& panel : AlertPanel::visiblePanels())
            if (auto* alert = dynamic_cast<AlertView*>(panel.get())) return alert->message();
        return {};
    }
};

TEST_F(CommunityTabTest, BarStripAndListsAreLaidOutAsTheTab) {
    serveAll();
    auto tab = openTab();
    EXPECT_EQ(tab->navigationBar->naviTitle(), "社区");
    const double bar = tab->navigationBarHeight();
    EXPECT_EQ(tab->sendButton()->currentTitle(), "发帖");
    // The button's right edge is at 271 + 33 = 304, which leaves 16 to the edge of the 320 wide
    // screen.
    EXPECT_EQ(tab->sendButton()->frame(), (Rect{320 - 16 - 33, 0, 33, bar}));
    EXPECT_EQ(tab->scrollViewController->view()->frame().y(), bar);
    const auto& buttons = tab->scrollViewController->topBar()->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    // The buttons join without gaps and fill the width: 108 + 107 + 105 = 320.
    const std::vector<std::pair<std::string, Rect>> strip = {
        {"全部", {0, 0, 108, 38}}, {"最新", {108, 0, 107, 38}}, {"精华", {215, 0, 105, 38}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->currentTitle(), strip[i].first);
        EXPECT_EQ(buttons[i]->frame(), strip[i].second);
    }
    EXPECT_EQ(list(*tab, 0).type, 0);
    EXPECT_EQ(list(*tab, 1).type, 1);
    EXPECT_EQ(list(*tab, 2).type, 2);
    waitFor([&] { return list(*tab, 0).rowCount() == 3; });
    const Rect table = list(*tab, 0).table().frame();
    // The table gets what is left under the bar and the 38 high strip.
    EXPECT_DOUBLE_EQ(table.height(), tab->view()->bounds().height() - bar - 38);
    EXPECT_DOUBLE_EQ(list(*tab, 0).table().contentInset().bottom, 49) << "room for the tab bar";
    EXPECT_FALSE(list(*tab, 1).isViewLoaded()) << "other pages load when first shown";
}

TEST_F(CommunityTabTest, EachListShowsItsKeptPageThenRefreshesFromItsPath) {
    serveAll();
    auto tab = openTab();
    waitFor([&] { return list(*tab, 0).rowCount() == 3; });
    // A page is fetched once it has been shown, so both other lists must be visited here or the
    // second start would find nothing kept for them.
    for (int i : {1, 2}) {
        showPage(*tab, i);
        waitFor([&] { return list(*tab, i).rowCount() == (i == 1 ? 2 : 1); });
    }
    for (const char* path : kCommunityPaths) EXPECT_EQ(asked(path), 1) << path;
    nav->pop2RootViewControllerAnimated(false);
    host->settle();
    tab.reset();

    // The next start shows each kept first page first (read off the main thread), with no next
    // page, then the server's.
    ReplyLatch allOut, newestOut;
    // Holding the replies keeps the kept page on screen long enough to be checked; an immediate
    // reply could replace it first.
    server.on("GET", kCommunityPaths[0], FixtureReply::json(communityPage({7, 8, 9, 10}, true)).heldBy(allOut));
    server.on("GET", kCommunityPaths[1], FixtureReply::json(communityPage({11}, false)).heldBy(newestOut));
    auto again = openTab();
    // Three rows can only be the kept page, since the server now answers with four.
    waitFor([&] { return list(*again, 0).rowCount() == 3; });
    EXPECT_EQ(list(*again, 0).postAt(0)->aid, 1);
    EXPECT_FALSE(list(*again, 0).morePages());
    allOut.release();
    waitFor([&] { return list(*again, 0).rowCount() == 4; });
    EXPECT_EQ(list(*again, 0).postAt(0)->aid, 7);
    EXPECT_TRUE(list(*again, 0).morePages());
    EXPECT_EQ(list(*again, 0).page(), 2);
    showPage(*again, 1);
    waitFor([&] { return list(*again, 1).rowCount() > 0; });
    EXPECT_EQ(list(*again, 1).postAt(0)->aid, 4) << "the kept newest page first";
    newestOut.release();
    waitFor([&] { return list(*again, 1).rowCount() == 1; });
    EXPECT_EQ(list(*again, 1).postAt(0)->aid, 11);
}

// The stored time is now minus storedAgo, so -500 puts it 500 seconds in the future, and nullopt
// removes the key. A case without a time must have refreshes set, because the branch for a kept
// time dereferences storedAgo.
struct ComingIntoViewCase {
    const char* name;
    std::optional<double> storedAgo;  // seconds before now; negative: ahead of the clock
    bool refreshes;
};

TEST_F(CommunityTabTest, ComingIntoViewRefreshesAfterMoreThan1200Seconds) {
    serveAll();
    auto tab = openTab();
    waitFor([&] { return list(*tab, 0).rowCount() == 3; });
    EXPECT_EQ(storedTime(QVSDisgussTabViewController::kAllTimeKey), kNow) << "the first showing stores the time";
    // The first load of each page is finished here, so it cannot be counted as a refresh in the
    // cases below.
    for (int i : {1, 2}) {
        showPage(*tab, i);
        waitFor([&] { return list(*tab, i).rowCount() > 0; });
    }
    const char* keys[] = {QVSDisgussTabViewController::kAllTimeKey, QVSDisgussTabViewController::kNewTimeKey,
                          QVSDisgussTabViewController::kGoodTimeKey};
    // The age counts in whole seconds: 1200.9 is taken as 1200, which is not more than 1200, while
    // 1201 is.
    const std::vector<ComingIntoViewCase> cases = {
        {"1200 seconds", 1200, false},
        {"1201 seconds", 1201, true},
        {"1200.9 seconds", 1200.9, false},
        {"no time kept", std::nullopt, true},
        {"ahead of the clock", -500, true},
    };
    double now = kNow;
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(c.name) + " " + keys[i]);
            // Every step gets its own clock value, so a time stored in an earlier step cannot pass
            // for one stored now.
            now += 5000;
            setWallClock(now);
            if (c.storedAgo)
                UserDefaults::standard().setObject(keys[i], now - *c.storedAgo);
            else
                UserDefaults::standard().removeObjectForKey(keys[i]);
            // Requests pile up over all the cases, so only the difference from this count says
            // what the visit caused.
            const long before = asked(kCommunityPaths[i]);
            // The page has to leave the view before it can come into it again; the neighbour is 1
            // for 0, 2 for 1 and 0 for 2.
            showPage(*tab, (i + 1) % 3);
            showPage(*tab, i);
            // Passing over the other page may refresh it too: let every list settle.
            waitFor([&] {
                return !list(*tab, 0).isRefreshing() && !list(*tab, 1).isRefreshing() &&
                       !list(*tab, 2).isRefreshing();
            });
            EXPECT_EQ(asked(kCommunityPaths[i]) - before, c.refreshes ? 1 : 0);
            const auto stored = storedTime(keys[i]);
            ASSERT_TRUE(stored);
            if (c.refreshes)
                EXPECT_EQ(*stored, now);
            else
                EXPECT_EQ(*stored, now - *c.storedAgo) << "kept";
        }
    }
}

TEST_F(CommunityTabTest, SendNeedsALoginAndThenOpensTheComposer) {
    serveAll();
    auto tab = openTab();
    host->advance(1);
    ASSERT_TRUE(driver->tap(*tab->sendButton()));
    host->advance(0.5);
    EXPECT_EQ(alertMessage(), "登录后，才能发帖哦^_^");
    EXPECT_EQ(nav->topViewController(), tab) << "no composer";
    // The alert must be gone before the second tap on the button.
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);

    signIn();
    ASSERT_TRUE(driver->tap(*tab->sendButton()));
    host->advance(1);
    EXPECT_EQ(topName(), "composer");
    EXPECT_DOUBLE_EQ(tab->sendButton()->alpha(), 1.0);
}

}  // namespace
}  // namespace qvs::test
