// The home tab against the fixture server: the kept first page and banner before the server's,
// page 1 with the banner under card 0 (two pictures at most), next pages, the empty feed, a page
// asked for before a newer refresh dropped, each card kind opening its screen, advertisements
// opening their own targets, the author's page and the like batch.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "business/diary/QVSLiveBean.h"
#include "business/home/QVSMainPageBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ReplyLatch.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// A feed card of the server: 1 post, 2 record, 3 link, 4 series; id 1000 + n.
json homeFeedCard(long type, long n) {
    // Every kind shares these four fields. A type outside 1 to 4, such as the 9 used further down,
    // gets nothing more, which makes it a card without a target.
    json card = {{"type", type}, {"id", 1000 + n}, {"url", "/p" + std::to_string(n) + ".jpg"},
                 {"title", "卡片" + std::to_string(n)}};
    // The author's id follows the card's number, so card 1 belongs to user 41. Kinds 1 and 2 carry
    // the author inside the article, kind 4 on the card itself, and a link has none.
    const json user = {{"userid", 40 + n}, {"nickname", "作者" + std::to_string(n)}, {"type", 3}};
    if (type == 1) card["article"] = {{"aid", 1000 + n}, {"title", "帖子"}, {"ding_num", 5}, {"user", user}};
    if (type == 2) {
        // The group id stands both on the card and under the article's beautify entry, with the
        // same value: record 2 has post id 1002 and group id 2002 in either place.
        card["group"] = {{"gid", 2000 + n}};
        card["article"] = {{"aid", 1000 + n}, {"beautify", {{"gid", 2000 + n}}}, {"user", user}};
    }
    if (type == 3) card["link"] = "http://127.0.0.1:1/m/page" + std::to_string(n);
    if (type == 4) card["user"] = user;
    return card;
}

// Cards n.. with the kinds given, in the reply's shape.
std::string homeFeedPage(const std::vector<long>& types, long first, bool hasNext) {
    // Started as an array on purpose: a default json value is null, so an empty page would
    // otherwise be written as null instead of [].
    json list = json::array();
    // Numbers run on from `first`: kinds {2, 2, 1} from 5 give cards 5, 6 and 7, so a test can
    // tell by a title which page a card came from.
    for (std::size_t i = 0; i < types.size(); ++i) list.push_back(homeFeedCard(types[i], first + static_cast<long>(i)));
    return json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", hasNext}}}}.dump();
}

// Posts and author pages are replaced by plain named screens, and what was asked for is written
// down, so a test can check both the id passed and the screen on top. Records, links and series
// open their real screens.
class MainPageViewControllerTest : public DiaryListTest {
protected:
    void SetUp() override {
        DiaryListTest::SetUp();
        QVSMainPageViewController::openers().postPage = [this](long aid) {
            postsOpened.push_back(aid);
            return std::static_pointer_cast<ViewController>(screen("post"));
        };
        QVSLiveDetailViewController::openers().personPage = [this](long kind,
                                                                  const std::shared_ptr<QVSPersonInfoBean>& person) {
            // A missing person or user id is recorded as -1, so it shows up as a wrong pair in the
            // comparison instead of crashing the test.
            peopleOpened.push_back({kind, person ? person->userid.value_or(-1) : -1});
            return std::static_pointer_cast<ViewController>(screen("person"));
        };
    }
    void TearDown() override {
        // Both tables of openers are shared by all screens and hold lambdas that capture this
        // fixture. They must be replaced before it is destroyed, or a later test would call into a
        // dead object.
        QVSMainPageViewController::openers() = {};
        QVSLiveDetailViewController::openers() = QVSLiveDetailViewController::defaultOpeners();
        DiaryListTest::TearDown();
    }
    // Opening alone asks the server for nothing. A test that wants the feed calls refreshTable or
    // fetchNewData afterwards.
    std::shared_ptr<QVSMainPageViewController> openHome() {
        auto home = std::make_shared<QVSMainPageViewController>();
        show(home);
        return home;
    }
    // Flicks until the wanted number of rows is there, letting each request end before the next
    // flick. The limit of ten rounds ends the loop when the rows can never come, as when the next
    // page keeps failing.
    void loadAll(QVSMainPageViewController& home, long rows) {
        for (int i = 0; i < 10 && home.rowCount() < rows; ++i) {
            flickUp();
            pumpUntil([&] { return !home.isLoadingMore(); }, kHangGuardSeconds);
        }
        host->advance(1);
    }
    void backToHome() {
        // Stops with two screens left on the stack, the home tab being the upper one. To take the
        // home tab off as well, a test pops once more.
        while (nav->viewControllers().size() > 2) {
            nav->popViewControllerAnimated(false);
            host->settle();
        }
    }
    // Scrolls to the top first, so that row 0 is on screen and has a cell. Tests fetch the card
    // again after coming back from another screen instead of keeping the old reference.
    QVSMainPageCell& firstCard(QVSMainPageViewController& home) {
        home.table().setContentOffset({0, 0});
        host->settle();
        auto* cell = dynamic_cast<QVSMainPageCell*>(home.table().cellForRowAtIndexPath({0, 0}));
        EXPECT_TRUE(cell);
        return *cell;
    }

    std::vector<long> postsOpened;
    std::vector<std::pair<long, long>> peopleOpened;  // (kind, userid)
};

// Runs the tab twice. The first screen starts with nothing kept and loads from the server; the
// second must show what the first one left behind before any new answer, and then replace it on
// its own refresh.
TEST_F(MainPageViewControllerTest, KeptPageFirstThenPageOneWithTheBannerUnderTheFirstCard) {
    auto first = openHome();
    host->advance(1);
    EXPECT_EQ(first->rowCount(), 0) << "nothing kept yet";
    EXPECT_EQ(first->nodataView()->superview(), nullptr);
    EXPECT_EQ(server.requestCount(), 0u) << "the tab waits for its refresh";
    EXPECT_TRUE(first->logoView()->image());

    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage({1, 2, 3, 4, 1}, 1, true)));
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({4, 3, 1}, 50, false)));
    first->refreshTable(true);
    // Waits for the cards and the banner together, because the banner is a second request whose
    // cards are put into card 0's advArray.
    waitFor([&] { return first->rowCount() == 5 && first->cardAt(0)->advArray.size() == 3; });
    // The order matters too: the banner is asked for after page 1, since it needs a first card to
    // hang on.
    EXPECT_EQ(pathsAsked(), (std::vector<std::string>{"/api/index/1", "/api/index/ad"}));
    EXPECT_TRUE(first->morePages());
    // page() is the number of the page to ask for next, not of the one shown.
    EXPECT_EQ(first->page(), 2);
    ASSERT_TRUE(first->table().tableHeaderView());
    EXPECT_EQ(first->table().tableHeaderView()->frame().height(), 10);
    EXPECT_EQ(first->table().numberOfRowsInSection(0), 6) << "the cards and the more row";
    QVSMainPageCell& card0 = firstCard(*first);
    EXPECT_EQ(card0.type(), QVSMainPageCell::FirstCard);
    // The banner brought three cards, yet the cell has only a left and a right picture for them.
    EXPECT_TRUE(card0.adv1() && card0.adv2());
    for (long row = 1; row < 3; ++row) {
        // A row below the screen may have no cell, so a null is passed over here and only the
        // cells that exist are checked.
        if (auto* other = dynamic_cast<QVSMainPageCell*>(first->table().cellForRowAtIndexPath(IndexPath::forRow(row, 0)))) {
            EXPECT_EQ(other->type(), QVSMainPageCell::OtherCard);
        }
    }
    backToHome();
    // backToHome stops at the home tab, so this extra pop is what removes it and lets a second one
    // be opened.
    nav->popViewControllerAnimated(false);
    host->settle();

    // The next start shows the kept page and banner first (read off the main thread), with no
    // next page until the server answers.
    ReplyLatch firstPageOut;
    // The server would now answer with two cards and no advertisements, so the five rows and three
    // advertisements awaited below can only come from the kept copy. The latch also holds page 1
    // back until those checks are done.
    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage({3, 3}, 20, false)).heldBy(firstPageOut));
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({}, 60, false)));
    auto again = openHome();
    waitFor([&] { return again->rowCount() == 5 && again->cardAt(0)->advArray.size() == 3; });
    EXPECT_EQ(again->cardAt(0)->aid, 1001);
    EXPECT_EQ(again->cardAt(0)->advArray.size(), 3u);
    // The kept page was stored from a reply with hasNext true, but that is not carried over: a
    // next page may be asked for only after page 1 has been fetched anew.
    EXPECT_FALSE(again->morePages());
    EXPECT_EQ(again->page(), 1);
    // Released before the refresh, so that the request the refresh sends is answered.
    firstPageOut.release();
    again->refreshTable(true);
    waitFor([&] { return again->rowCount() == 2; });
    EXPECT_EQ(again->cardAt(0)->title, "卡片20");
    EXPECT_TRUE(again->cardAt(0)->advArray.empty()) << "a new first page drops the banner until it comes again";
    EXPECT_EQ(again->page(), 2);
}

// A failing page 2 must leave rows, page number and the wish for more as they were, so that a
// later flick asks for the same page again. Then pages 2 and 3 arrive and the list ends.
TEST_F(MainPageViewControllerTest, NextPagesAppendUntilTheLastAndAFailedOneIsAskedAgain) {
    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage({1, 2, 3, 4}, 1, true)));
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({}, 50, false)));
    server.on("GET", "/api/index/2", FixtureReply::withStatus(500));
    auto home = openHome();
    home->refreshTable(true);
    waitFor([&] { return home->rowCount() == 4; });
    // A fifth row cannot come while page 2 fails, so this uses up all ten rounds of loadAll.
    loadAll(*home, 5);
    EXPECT_EQ(home->rowCount(), 4) << "a failed next page changes nothing";
    EXPECT_EQ(home->page(), 2);
    EXPECT_TRUE(home->morePages());

    // Three cards and then one: 4 + 3 + 1 makes the eight rows awaited, with card 8 at index 7.
    server.on("GET", "/api/index/2", FixtureReply::json(homeFeedPage({2, 2, 1}, 5, true)));
    server.on("GET", "/api/index/3", FixtureReply::json(homeFeedPage({4}, 8, false)));
    loadAll(*home, 8);
    EXPECT_EQ(home->rowCount(), 8);
    EXPECT_EQ(home->cardAt(7)->title, "卡片8");
    EXPECT_FALSE(home->morePages());
    // The number moves on after the last page as well; it is morePages that stops further
    // requests.
    EXPECT_EQ(home->page(), 4);
    const std::size_t asked = server.requestCount();
    flickUp();
    host->advance(1);
    EXPECT_EQ(server.requestCount(), asked) << "no page after the last";
    // Eight cards and the more row, which stays in the list after the last page.
    EXPECT_EQ(home->table().numberOfRowsInSection(0), 9);
}

TEST_F(MainPageViewControllerTest, ALongPageMeasuresTheCardsNearTheScreenAndAsksForTheNextOnceAtItsEnd) {
    // Round brackets give forty posts of kind 1; braces would give a list of two entries, 40 and
    // 1.
    const std::vector<long> posts(40, 1);
    ReplyLatch secondPageOut;
    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage(posts, 1, true)));
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({}, 50, false)));
    // Held back so that the loading state lasts through the extra flicks below. Otherwise a quick
    // reply could hide a second request.
    server.on("GET", "/api/index/2", FixtureReply::json(homeFeedPage({2, 2}, 41, false)).heldBy(secondPageOut));
    auto home = openHome();
    home->refreshTable(true);
    waitFor([&] { return home->rowCount() == 40; });
    // Each card's title may be another user's costly text: only those within a screen are laid out.
    EXPECT_LE(home->cachedHeightCount(), 8u);

    // Counts requests for page 2 alone. The paths are copied into a local first, so that begin and
    // end belong to the same list.
    auto asked = [&] {
        const auto paths = pathsAsked();
        return std::count(paths.begin(), paths.end(), "/api/index/2");
    };
    // Flicks only until the first request for page 2 goes out; the limit of 80 keeps the test from
    // running on if the end is never reached.
    for (int flick = 0; flick < 80 && asked() == 0; ++flick) flickUp();
    ASSERT_EQ(asked(), 1) << "the end of the list was reached";
    // Cards take rows 0 to 39, so row 40 is the more row. Its lower edge must meet the content
    // height, which fails if the two disagree about the heights of the rows above.
    const Rect more = home->table().rectForRowAtIndexPath(IndexPath::forRow(40, 0));
    EXPECT_EQ(more.maxY(), home->table().contentSize().height) << "the cards before the end were measured";
    EXPECT_EQ(more.height(), QVSTableViewMoreCell::kHeight);
    for (int flick = 0; flick < 3; ++flick) flickUp();
    EXPECT_EQ(asked(), 1) << "one request while the page is on its way";
    secondPageOut.release();
    waitFor([&] { return home->rowCount() == 42; });
    EXPECT_EQ(home->cardAt(41)->title, "卡片42");
    EXPECT_FALSE(home->morePages());
}

TEST_F(MainPageViewControllerTest, AnEmptyFeedShowsTheEmptyViewWithoutHeadOrMoreRow) {
    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage({}, 1, false)));
    // The banner has a card here, to show that an advertisement alone does not count as content.
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({3}, 50, false)));
    auto home = openHome();
    home->refreshTable(true);
    // The empty view is in the table only once an empty page 1 has arrived; before that it has no
    // superview, so this is the signal to wait for.
    waitFor([&] { return home->nodataView()->superview() != nullptr; });
    EXPECT_EQ(home->nodataView()->superview(), &home->table());
    EXPECT_FALSE(home->table().tableHeaderView());
    EXPECT_EQ(home->table().numberOfRowsInSection(0), 0);
    EXPECT_EQ(home->nodataView()->frame().size, home->view()->bounds().size);
}

// Two refreshes overlap and the older one is answered last. Its three cards must neither replace
// the newer list nor change its paging, nor bring a second banner.
TEST_F(MainPageViewControllerTest, APageAskedBeforeANewerRefreshIsDropped) {
    ReplyLatch firstRefreshOut;
    int calls = 0;
    server.on("GET", "/api/index/1", [&calls, firstRefreshOut](const RecordedRequest&) {
        // The first refresh is answered last.
        return ++calls == 1 ? FixtureReply::json(homeFeedPage({1, 1, 1}, 1, true)).heldBy(firstRefreshOut)
                            : FixtureReply::json(homeFeedPage({3}, 30, false));
    });
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({4}, 50, false)));
    auto home = openHome();
    home->fetchNewData();
    // The first request has to reach the server before the second is sent, since the handler tells
    // them apart only by the order of arrival.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() >= 1; }));
    home->fetchNewData();
    waitFor([&] { return home->rowCount() == 1 && home->cardAt(0)->advArray.size() == 1; });
    // The older page arrives now, and is dropped.
    firstRefreshOut.release();
    // Waits for the late reply to be worked through; checking sooner would pass even if the old
    // page were still to be put in.
    ASSERT_TRUE(pumpUntil(apiIdle));
    host->advance(1);
    // Two requests for page 1 and one for the banner.
    EXPECT_EQ(server.requestCount(), 3u) << "no banner asked for the older page";
    ASSERT_EQ(home->rowCount(), 1);
    // Card 30 is a link, which has no article and so no post id; the older page's first card would
    // give 1001.
    EXPECT_EQ(home->cardAt(0)->aid, std::nullopt);
    EXPECT_EQ(home->cardAt(0)->title, "卡片30");
    EXPECT_EQ(home->cardAt(0)->advArray.size(), 1u) << "one banner, for the newer list";
    // The dropped reply had hasNext true, so a true value here would mean that its paging had
    // leaked in.
    EXPECT_FALSE(home->morePages());
    EXPECT_EQ(home->page(), 2);
}

TEST_F(MainPageViewControllerTest, EachKindOfCardOpensItsScreen) {
    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage({1, 2, 3, 4, 9}, 1, false)));
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({}, 50, false)));
    auto home = openHome();
    home->refreshTable(true);
    waitFor([&] { return home->rowCount() == 5; });

    // A real tap on the first card's picture opens the post by its id.
    QVSMainPageCell& card0 = firstCard(*home);
    ASSERT_TRUE(driver->tap(*card0.bigPoster()));
    host->advance(1);
    EXPECT_EQ(postsOpened, std::vector<long>{1001});
    EXPECT_EQ(topName(), "post");
    backToHome();

    home->openCard(*home->cardAt(1));
    host->advance(1);
    // The bare pointer is good only while the screen is on the stack, so it is not used after
    // backToHome.
    auto* record = dynamic_cast<QVSLiveDetailViewController*>(nav->topViewController().get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->skipaid, 1002);
    EXPECT_EQ(record->skipgid, 2002);
    backToHome();

    home->openCard(*home->cardAt(2));
    host->advance(1);
    auto* web = dynamic_cast<QVSWebViewController*>(nav->topViewController().get());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->urlString, "http://127.0.0.1:1/m/page3");
    EXPECT_EQ(web->naviTitle, "卡片3");
    backToHome();

    home->openCard(*home->cardAt(3));
    host->advance(1);
    auto* series = dynamic_cast<QVSLiveSerieViewController*>(nav->topViewController().get());
    ASSERT_TRUE(series);
    // A series card has no group entry: its own id, 1000 + 4, is the series id.
    EXPECT_EQ(series->gid, 1004);
    backToHome();

    const std::size_t depth = nav->viewControllers().size();
    home->openCard(*home->cardAt(4));
    host->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), depth) << "an unknown kind opens nothing";
}

TEST_F(MainPageViewControllerTest, AdvertisementsOpenTheirOwnTargetsTwoAtMost) {
    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage({1, 3}, 1, false)));
    // Advertisements 50, 51 and 52: a series with id 1050 on the left, a post with id 1051 on the
    // right, and a link that has no picture.
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({4, 1, 3}, 50, false)));
    auto home = openHome();
    home->refreshTable(true);
    waitFor([&] { return home->rowCount() == 2 && home->cardAt(0)->advArray.size() == 3; });

    QVSMainPageCell& card0 = firstCard(*home);
    ASSERT_TRUE(driver->tap(*card0.adv1()));
    host->advance(1);
    auto* series = dynamic_cast<QVSLiveSerieViewController*>(nav->topViewController().get());
    ASSERT_TRUE(series) << "the advertisement's own series, not the first card's post";
    EXPECT_EQ(series->gid, 1050);
    backToHome();
    ASSERT_TRUE(driver->tap(*firstCard(*home).adv2()));
    host->advance(1);
    EXPECT_EQ(postsOpened, std::vector<long>{1051});
    backToHome();
    const std::size_t depth = nav->viewControllers().size();
    // No picture exists for the third advertisement, so its click is sent by hand with index 2.
    home->QVSMainPageCellAdvClick(firstCard(*home), 2);
    host->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), depth) << "the third advertisement is not shown";

    // With one advertisement the right picture opens nothing.
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({3}, 70, false)));
    home->refreshTable(true);
    // The old first card had three advertisements, so a count of one can only be the new banner.
    // Card 0 is tested first because the list may have none while it is being replaced.
    waitFor([&] { return home->cardAt(0) && home->cardAt(0)->advArray.size() == 1; });
    ASSERT_TRUE(driver->tap(*firstCard(*home).adv2()));
    host->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), depth);
}

TEST_F(MainPageViewControllerTest, AuthorsOpenTheirPagesAndHeartsGoIntoTheBatch) {
    server.on("GET", "/api/index/1", FixtureReply::json(homeFeedPage({2, 3}, 1, false)));
    server.on("GET", "/api/index/ad", FixtureReply::json(homeFeedPage({}, 50, false)));
    auto home = openHome();
    home->refreshTable(true);
    waitFor([&] { return home->rowCount() == 2; });

    QVSMainPageCell& card0 = firstCard(*home);
    ASSERT_TRUE(driver->tap(*card0.userHeader()));
    host->advance(1);
    // Card 1's author is user 40 + 1.
    EXPECT_EQ(peopleOpened, (std::vector<std::pair<long, long>>{{3, 41}}));
    EXPECT_EQ(topName(), "person");
    backToHome();

    signIn();
    ASSERT_TRUE(driver->tap(*firstCard(*home).likeBtn()));
    host->advance(1);
    // The batch is keyed by the post's id as text, and 1 stands for a like given. The card's own
    // state changes as well, without waiting for a refresh.
    EXPECT_EQ(home->likeOperateDic().at("1001"), 1);
    EXPECT_TRUE(home->cardAt(0)->liveInfo->isLike);

    // A link card has no author and its like (were it asked) changes nothing.
    auto* link = dynamic_cast<QVSMainPageCell*>(home->table().cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(link);
    // Both calls are made directly on the screen, so they reach its handlers whatever the link
    // cell shows. Neither may add an entry to what the first card left.
    home->QVSMainPageCellUserHeaderClick(*link);
    home->QVSMainPageCellLike(*link, 1);
    host->advance(1);
    EXPECT_EQ(peopleOpened.size(), 1u);
    EXPECT_EQ(home->likeOperateDic().size(), 1u);
}

}  // namespace
}  // namespace qvs::test
