// The post page in the running app against an in-process sample server: opened from a list with
// the post, from a home card by its id and from a message at one comment; all floors and the
// author's floors, page after page; a comment with photos, replies to a floor and to a reply,
// a floor's like, deletions after their question, the report with each reason, and the share
// with what every platform answers. What the reader did is read back from the server's tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMyPagedListController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSSelectView.h"
#include "UI/basicUI/QVSShareView.h"
#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailMainCell.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/sdk/SocialSDK.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Application.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/UI/diary/InputBarTray.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

using nlohmann::json;
using Page = QVSDiscussDetailViewController;

// Runs the app's delegate in a headless window and drives its post page by taps, typing and drags,
// while a sample server in the same process answers the requests. The fixture starts the server,
// launches the app, signs the reader in and writes a known post straight into the tables. A test
// then pushes a page through one of the app's openers, acts on it, waits until the page shows the
// answer and compares it with a query on the tables. That order matters: the seeded floors depend
// on who the reader is, and the page numbers expected below depend on the seeded floors.
constexpr int kFloors = 23;
// Base for the seeded times. The post is written at this second, floor f at 60 * f seconds later
// and a reply 30 seconds after its floor, so the times rise with the floor numbers: floor 2 at
// +120, its replies at +150, floor 3 at +180.
constexpr long long kWritten = 1'690'000'000;

// A user as the tests need one: the id for queries and the nickname for the texts the page builds
// from it, such as the placeholder of a reply bar. An id of 0 means not filled in yet.
struct Person {
    long id = 0;
    std::string nickname;
};

// Fixture holding the running app, the server and the seeded ids. Everything public to the tests
// is filled by SetUp, and a fatal failure there keeps the test body from running, so a test may
// use the members without checking them.
class PostPageOverSampleServerTest : public UiTest {
protected:
    // The server comes first because the later steps talk to it. Then the singletons are emptied,
    // since they outlive a single test and would carry over a user, photos or programmed share
    // answers from the one before. Launch, sign-in and seeding follow in that order.
    void SetUp() override {
        UiTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process share the name, which is why TearDown hands the same folder to
        // stopSampleServer.
        folder_ = std::filesystem::temp_directory_path() / ("qvs-post-page-" + std::to_string(::getpid()));
        server = startSampleServer(folder_, 1);
        QVSNetworkManager::resetForTesting();
        resetSampleUsers();
        QVSPhotoBiz::shareInstance().resetForTesting();
        SocialSDK::defaultInstance().resetForTesting();
        QVSThirdPartyFactory::resetForTesting();

        // Stored before finishLaunching, so that the launch already finds this guide version in
        // the defaults.
        UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, QVSAppDelegate::kGuideVersion);
        app = std::make_shared<QVSAppDelegate>();
        Application::shared().setDelegate(app);
        // The host and the driver below are built on the app's window. If the launch fails, SetUp
        // ends here with both still null, and TearDown, which runs all the same, has to cope with
        // that.
        ASSERT_TRUE(Application::shared().finishLaunching(json::object()));
        host = std::make_unique<HeadlessHost>(app->window);
        driver = std::make_unique<InputDriver>(app->window);
        host->settle();
        host->advance(2.6);  // the splash runs out
        // Signed in as the login screen leaves her: kept by the user data centre.
        std::shared_ptr<QVSUserInfoBean> user;
        // An id of 0 stands for a failed sign-in. The user object it fills is then stored in the
        // data centre, so the pages find a signed-in reader.
        reader.id = signInSampleUser(&user);
        ASSERT_NE(reader.id, 0);
        ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(user));
        reader.nickname = nicknameOf(reader.id);
        // Last, because the seeding picks two users other than the reader and writes one floor,
        // one reply and one post in her name.
        makePosts();
    }
    // Takes things down from the outside in: open panels, then running animations and timers, then
    // the driver and the host that work on the app's window, then the app, and the server at the
    // very end, when no page is left to ask it anything.
    void TearDown() override {
        // A test stopped by a failed assertion can leave a question open. Index -1 is no button's
        // index, so closing it this way answers neither yes nor no.
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        if (host) host->advance(5);
        driver.reset();
        host.reset();
        resetSampleUsers();
        QVSPhotoBiz::shareInstance().resetForTesting();
        SocialSDK::defaultInstance().resetForTesting();
        QVSThirdPartyFactory::resetForTesting();
        UiTest::TearDown();
        app.reset();
        stopSampleServer(server, folder_);
    }

    // ---- The server's tables ----

    std::string nicknameOf(long userid) {
        // The server works on the same database from its own thread, so the helpers here hold its
        // lock while they use it. The lock lasts until the function returns.
        auto lock = server->database().lock();
        sample::SampleStatement query(server->database(), "SELECT nickname FROM users WHERE userid = ?1");
        query.with(static_cast<long long>(userid));
        // An unknown user id gives an empty nickname rather than a failure.
        return query.step() ? query.text(0) : std::string();
    }
    // Writes a post directly and returns its aid. Parameter ?3 is used twice, so the creation time
    // and the last comment time start out equal.
    long long insertPost(long author, const std::string& title) {
        auto lock = server->database().lock();
        sample::SampleStatement(server->database(),
                                "INSERT INTO articles (kind, userid, gid, title, content, photoes, createTime, commentTime, "
                                "day, pain) VALUES (1, ?1, 0, ?2, '<p>恢复记录</p>', '[]', ?3, ?3, 0, 0)")
            .with(static_cast<long long>(author), title, kWritten)
            .run();
        // Read under the same lock as the insert; otherwise a row the server writes in between
        // could supply the id.
        return server->database().lastInsertId();
    }
    // Writes a floor or a reply and returns its cid. A parent of 0 makes a floor; a reply passes
    // the cid of its floor as parent and repeats that floor's number. The addressed user stays
    // NULL, as for a reply to the floor itself.
    long long insertComment(long long aid, long author, long long parent, int floor, const std::string& text) {
        auto lock = server->database().lock();
        sample::SampleStatement(server->database(),
                                "INSERT INTO comments (aid, userid, parentId, floor, content, photoes, touserid, createTime) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, '[]', NULL, ?6)")
            .with(aid, static_cast<long long>(author), parent, floor, text, kWritten + floor * 60 + (parent ? 30 : 0))
            .run();
        return server->database().lastInsertId();
    }
    // The first column of the first row of a query over the tables with one or two values.
    long long count(const std::string& sql, long long a, std::optional<long long> b = std::nullopt) {
        // The result is -1 when the query finds no row. That keeps a missing row apart from a flag
        // that is 0 in queries such as "SELECT deleted", while a count(*) query has a row in
        // either case and gives 0.
        auto lock = server->database().lock();
        sample::SampleStatement query(server->database(), sql);
        query.bind(1, a);
        if (b) query.bind(2, *b);
        return query.step() ? query.integer(0) : -1;
    }

    // A post of somebody else with 23 floors: every fourth is the poster's, the seventh the
    // reader's; the second floor has a reply of another user and one of the reader's.
    void makePosts() {
        std::vector<long> others;
        {
            // The inner scope releases the lock before nicknameOf and the insert helpers below
            // take it themselves.
            auto lock = server->database().lock();
            sample::SampleStatement query(server->database(),
                                          "SELECT userid FROM users WHERE userid != ?1 AND type = 1 ORDER BY userid LIMIT 2");
            query.with(static_cast<long long>(reader.id));
            while (query.step()) others.push_back(static_cast<long>(query.integer(0)));
        }
        // Both entries are read right after this, so the seeding must stop if the sample data has
        // fewer than two other users of this type.
        ASSERT_EQ(others.size(), 2u);
        poster = {others[0], nicknameOf(others[0])};
        replier = {others[1], nicknameOf(others[1])};
        aid = insertPost(poster.id, "鼻综合三个月的变化");
        for (int f = 1; f <= kFloors; ++f) {
            // The remainder 1 picks floors 1, 5, 9, 13, 17 and 21, six in all, for the poster.
            // Floor 7 leaves 3 and goes to the reader, and the remaining 16 belong to the replier.
            // The filter test counts on the six, the deletion test on floor 7.
            long author = f % 4 == 1 ? poster.id : f == 7 ? reader.id : replier.id;
            // Floors are numbered from 1 but stored from 0, so floor f has its id in cids[f - 1].
            cids.push_back(insertComment(aid, author, 0, f, "第" + std::to_string(f) + "楼"));
        }
        // Both replies hang under floor 2, whose id is cids[1]. The tests take the other user's
        // reply as row 0 of the reply table and the reader's as row 1, so these two lines should
        // keep their order.
        othersReply = insertComment(aid, replier.id, cids[1], 2, "我也想知道");
        readersReply = insertComment(aid, reader.id, cids[1], 2, "我做了三个月");
        // A second post, the reader's own, for the deletion of a whole post. Its one floor gives
        // the tests a count to wait for.
        ownAid = insertPost(reader.id, "我的帖子");
        insertComment(ownAid, replier.id, 0, 1, "加油");
    }

    // ---- Driving the app ----

    // The server answers on its own thread: wait with the clock held, and let it run in between.
    bool waitFor(const std::function<bool()>& done) { return waitForServer(*host, done, 0.5, 0); }
    // Opened and ready for a finger: its floors shown and its refresh over (the header closed, the
    // rows where they stay).
    bool waitForFloors(Page& page, long floors) {
        return waitFor([&] { return page.floorCount() == floors && !page.isRefreshing(); });
    }
    // The same, with its bottom bar taking touches too.
    static bool readyForAFinger(Page& page, long floors) {
        return page.floorCount() == floors && !page.isRefreshing() && page.bottomView()->isUserInteractionEnabled();
    }
    QVSNavigationController& nav() { return *app->rootViewController; }
    // The openers return a plain view controller. The cast gives null when the opener built some
    // other screen, and the callers assert on that. The 0.6 seconds let the push animation end, so
    // that taps land where the views come to rest.
    std::shared_ptr<Page> push(std::shared_ptr<qvs::ViewController> screen) {
        auto page = std::dynamic_pointer_cast<Page>(screen);
        if (!page) return nullptr;
        nav().pushViewController(page, true);
        host->advance(0.6);
        return page;
    }
    // Goes back by the page's own back button rather than by popping the page, so whatever the
    // page does on leaving happens too; the like test depends on it.
    void leave(const std::shared_ptr<Page>& page) {
        ASSERT_TRUE(driver->tap(*page->navigationBar->backBtn()));
        host->advance(1);
    }
    // Fetches a post the way a list would have it, for the opening that hands over a whole bean. A
    // refused request gives null.
    std::shared_ptr<QVSDiscussBean> postFromServer(long long id) {
        std::shared_ptr<QVSDiscussBean> post;
        bool done = false;
        // Both handlers set done, so a refusal ends the wait below at once instead of running into
        // the hang guard.
        QVSDiscussBiz::shareInstance().requestDiscussHeadPost(
            json{{"aid", id}, {"page", 1}}, 0,
            [&](long, const std::shared_ptr<QVSDiscussBean>& got) {
                post = got;
                done = true;
            },
            [&](long, const QVSNetworkError*) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, kHangGuardSeconds, RunLoop::ManualTime::Holds);
        return post;
    }
    // Scrolls past the end of the floors, as a reader asking for more.
    void pullForMore(Page& page) {
        host->advance(1);
        TableView& table = *page.table();
        // Starting from the very end means that the upward drag of 100 points goes beyond the last
        // floor, which is what asks for more.
        table.setContentOffset(table.maximumContentOffset());
        host->settle();
        driver->drag({160, 500}, {160, 400}, 0.6, 12);
        host->advance(0.1);
    }
    // Scrolls the row to the top first, because a table has cells just for the rows it shows. The
    // result is null for a row without such a cell. The table owns the cell and may reuse it, so
    // the tests fetch it anew after scrolling or after the list has changed.
    QVSLiveDetailOtherCell* floorCell(Page& page, long row) {
        page.table()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Top, false);
        host->settle();
        return dynamic_cast<QVSLiveDetailOtherCell*>(page.table()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    // A floor without an id is listed as 0, so two such floors would show up as a duplicate in the
    // paging test.
    std::vector<long> floorIds(const Page& page) {
        std::vector<long> ids;
        for (long row = 0; row < page.floorCount(); ++row) ids.push_back(page.floorAt(row)->cid.value_or(0));
        return ids;
    }
    // Finds a share target by its tag among the direct subviews of the share sheet; views that are
    // not buttons are passed over. Null means the sheet has no such target.
    static Button* shareTarget(Page& page, long tag) {
        for (const auto& sub : page.shareView()->subviews())
            if (auto* button = dynamic_cast<Button*>(sub.get()); button && button->tag() == tag) return button;
        return nullptr;
    }
    // With several panels open the last in the list counts. Null means that nothing is being
    // asked.
    std::shared_ptr<AlertPanel> shownPanel() {
        auto panels = AlertPanel::visiblePanels();
        return panels.empty() ? nullptr : panels.back();
    }
    // Polls instead of looking once, since a toast may come only after the server or the share SDK
    // has answered.
    bool toastShows(const std::string& text) {
        return waitFor([&] { return host->findViewWithText(text, true) != nullptr; });
    }
    // Lets a toast run out so that the next one can be told apart.
    void toastGone() { host->advance(3); }
    // Builds a picked photo without going through the picker. The same decoded image serves as
    // thumbnail and as full-screen picture.
    static std::shared_ptr<QVSPickerImageBean> photo(const char* name) {
        auto bean = std::make_shared<QVSPickerImageBean>();
        ImagePtr picture = Image::fromFile(testDataPath(std::string("exif-orientation/") + name + ".jpg"));
        bean->thumbnail = picture;
        bean->fullScreenImage = picture;
        return bean;
    }

    // Declared before the other members and therefore destroyed after them.
    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<QVSAppDelegate> app;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    Person reader;
    Person poster;
    Person replier;
    long long aid = 0;
    long long ownAid = 0;
    // Ids of the seeded floors in floor order, counted from 0.
    std::vector<long long> cids;
    long long othersReply = 0;
    long long readersReply = 0;

private:
    std::filesystem::path folder_;
};

// With 23 floors and ten to a page, the counts go 10, 20, 23. The test opens the same post from
// three places and checks that each ends in the same kind of page, able to load on and to refresh.
TEST_F(PostPageOverSampleServerTest, ThreeRoadsInAllFloorsTheAuthorsFloorsAndPaging) {
    // From a list, with the post: shown at once, then read again with its first ten floors.
    auto listed = postFromServer(aid);
    ASSERT_TRUE(listed);
    auto page = push(CommunityOpeners::screens().postPage(listed));
    ASSERT_TRUE(page);
    // Checked before waiting for the server: the title can come only from the bean handed over.
    EXPECT_TRUE(host->findViewWithText("鼻综合三个月的变化"));
    ASSERT_TRUE(waitForFloors(*page, 10));
    EXPECT_EQ(floorIds(*page).front(), cids[0]);
    EXPECT_TRUE(page->floorAt(0)->isOnefloor) << "the poster's floor";
    EXPECT_FALSE(page->floorAt(1)->isOnefloor);
    EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());
    // 23 floors and the 2 replies under floor 2 make the 25 that the label shows as well.
    EXPECT_EQ(page->commentNum, kFloors + 2) << "floors and replies, as the server counts them";
    EXPECT_TRUE(host->findViewWithText("评论(25)"));

    pullForMore(*page);
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 20; }));
    pullForMore(*page);
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == kFloors; }));
    // Comparing the set with the floor count shows that the two page joins, after floors 10 and
    // 20, repeat nothing.
    const std::vector<long> all = floorIds(*page);
    EXPECT_EQ(std::set<long>(all.begin(), all.end()).size(), std::size_t(kFloors)) << "no floor twice";

    // Only the poster's floors, through the filter under the bar.
    ASSERT_TRUE(driver->tap(*page->selectButton()));
    host->advance(0.3);
    ASSERT_TRUE(driver->tap(*page->selectView()->onlySelectView()));
    host->advance(1);
    // Floors 1, 5, 9, 13, 17 and 21 are the poster's. They fit on one page, so no further pull is
    // needed.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 6 && !page->isRefreshing(); }));
    for (long row = 0; row < page->floorCount(); ++row) {
        // Brings the row on screen before its mark is read below, since the mark is expected once
        // the floor has been shown.
        ASSERT_TRUE(floorCell(*page, row));
        EXPECT_EQ(page->floorAt(row)->userInfo->userid.value_or(0), poster.id);
        EXPECT_TRUE(page->floorAt(row)->isOnefloor) << "a poster's floor is marked as hers when shown";
    }
    EXPECT_TRUE(host->findViewWithText("只看楼主"));
    leave(page);

    // From a home card, by id.
    page = push(QVSMainPageViewController::openers().postPage(aid));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForFloors(*page, 10));
    // Opened with nothing but an id, the page turns into the with-bean kind once the post has
    // arrived, the same state as after an opening from a list.
    EXPECT_EQ(page->detailType, Page::WithBean);
    EXPECT_EQ(page->discussBean->aid.value_or(0), aid);
    leave(page);

    // From a message, at the fifteenth floor: its page, the floor in the middle of the screen.
    const long long jumped = cids[14];
    page = push(QVSMyPagedListController::openers().postPage(Page::JumpToComment, aid, jumped));
    ASSERT_TRUE(page);
    // Ten rows alone would not prove that the jump is over, so the change of the page's kind is
    // awaited too.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10 && page->detailType == Page::WithBean; }));
    host->settle();
    // Floor 15 lies on the second page, which holds floors 11 to 20, so it is at row 15 - 11 = 4.
    EXPECT_EQ(page->floorAt(4)->cid.value_or(0), jumped);
    TableView& table = *page->table();
    Rect row = table.rectForRowAtIndexPath(IndexPath::forRow(4, 0));
    // The middle of the row should match the middle of the visible part, given as offset plus half
    // the table's height. One row height of tolerance is allowed.
    EXPECT_NEAR(row.midY(), table.contentOffset().y + table.frame().height() / 2, row.height());
    pullForMore(*page);
    // The third page adds floors 21 to 23 to the ten already there. That makes 13 rows, with the
    // last floor at row 12; the first page is not part of the list.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 13; }));
    EXPECT_EQ(page->floorAt(12)->cid.value_or(0), cids.back()) << "the page after the jump's";

    // A refresh after the jump reads the first page again.
    page->refreshTable(true);
    // The jumped-to page had ten rows as well, so the first floor's id is what shows that the list
    // starts from the beginning again.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10 && page->floorAt(0)->cid.value_or(0) == cids[0]; }));
    leave(page);
}

// Follows what the reader writes through its two stages: shown on the page at once, marked as
// sending, and then confirmed with the id from the server, which the queries use to find the row.
TEST_F(PostPageOverSampleServerTest, ACommentWithPhotosRepliesAndAFloorsLike) {
    auto page = push(QVSMainPageViewController::openers().postPage(aid));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return readyForAFinger(*page, 10); }));
    const int before = page->commentNum;

    // Blanks alone are not sent.
    ASSERT_TRUE(driver->tap(*page->commentButton));
    host->advance(0.6);
    auto bar = page->commentInputView();
    EXPECT_EQ(bar->placeHolderText(), "回复楼主:");
    // An ideographic space and a plain one: both must count as blank, or the comment would go out.
    ASSERT_TRUE(driver->type("\u3000 "));
    ASSERT_TRUE(driver->tap(*bar->sendButton()));
    host->settle();
    ASSERT_TRUE(shownPanel());
    EXPECT_TRUE(host->findViewWithText(Page::kEmptyReplyMessage));
    ASSERT_TRUE(shownPanel()->tapButtonAtIndex(0));
    host->advance(1);
    EXPECT_EQ(page->floorCount(), 10);

    // A comment with two photos shows at once, sending, and takes the server's copy.
    ASSERT_TRUE(driver->tap(*page->commentButton));
    host->advance(0.6);
    ASSERT_TRUE(driver->type("消肿了 http://www.example.com/a"));
    // Hands the photos to the bar as a finished selection, without opening the picker.
    bar->finishSelectedImages(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>(
        std::vector<std::shared_ptr<QVSPickerImageBean>>{photo("Landscape_1"), photo("Portrait_6")}));
    host->settle();
    ASSERT_TRUE(driver->tap(*bar->sendButton()));
    host->settle();
    ASSERT_EQ(page->floorCount(), 11);
    // The same bean is kept for the checks that follow: the server's answer ends its sending state
    // and fills in its cid in place.
    auto mine = page->floorAt(10);
    EXPECT_TRUE(mine->_isSending);
    ASSERT_TRUE(mine->jusnowPics);
    EXPECT_EQ(mine->jusnowPics->size(), 2u);
    // The row of the comment on its way; it is -1 when there is none, as the refusal test shows.
    EXPECT_EQ(page->sendRow(), 10);
    ASSERT_TRUE(waitFor([&] { return !mine->_isSending; }));
    const long long written = mine->cid.value_or(0);
    ASSERT_GT(written, 0);
    EXPECT_EQ(page->commentNum, before + 1);
    // The doubled quotes are SQL's way of writing one inside a string, so the pattern looks for
    // the typed address stored as a link in single quotes. A parentId of 0 means that it was
    // stored as a floor of its own.
    EXPECT_EQ(count("SELECT count(*) FROM comments WHERE cid = ?1 AND userid = ?2 AND parentId = 0 AND "
                    "json_array_length(photoes) = 2 AND content LIKE '%<a href=''http://www.example.com/a''>%'",
                    written, reader.id),
              1);
    if (auto* writtenCell = floorCell(*page, 10)) {
        EXPECT_TRUE(writtenCell->bottomView()->isUserInteractionEnabled()) << "its like and reply work now";
    }

    // A reply to the second floor itself goes to the floor's author.
    auto* cell = floorCell(*page, 1);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(*cell->bottomView()->commentButton()));
    host->advance(0.6);
    // Floor 2 was written by the replier, so the bar names him although the reader tapped the
    // floor and not a reply.
    EXPECT_EQ(page->replyInputView()->placeHolderText(), "回复" + replier.nickname + ":");
    ASSERT_TRUE(driver->type("谢谢分享"));
    ASSERT_TRUE(driver->tap(*page->replyInputView()->sendButton()));
    host->settle();
    auto floor = page->floorAt(1);
    // The two seeded replies and the new one, which is in the list before the server has answered.
    ASSERT_EQ(floor->replys->size(), 3u);
    auto toFloor = floor->replys->back();
    EXPECT_EQ(toFloor->content.value_or(""), "谢谢分享");
    ASSERT_TRUE(waitFor([&] { return !toFloor->_isSending; }));
    // A reply to the floor itself is tied to it by parentId alone; no addressed user is stored.
    EXPECT_EQ(count("SELECT count(*) FROM comments WHERE cid = ?1 AND parentId = ?2 AND touserid IS NULL",
                    toFloor->cid.value_or(0), cids[1]),
              1);
    host->advance(1);

    // A reply to another reader's reply carries the answered name on the page only.
    cell = floorCell(*page, 1);
    ASSERT_TRUE(cell && cell->getReplyTable());
    // Row 0 is the other user's reply. A tap on the reader's own reply in row 1 asks about
    // deleting it instead.
    auto* answered = cell->getReplyTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_TRUE(answered);
    ASSERT_TRUE(driver->tap(*answered));
    host->advance(0.6);
    EXPECT_EQ(page->replyInputView()->placeHolderText(), "回复" + replier.nickname + ":");
    ASSERT_TRUE(driver->type("多久消肿的"));
    ASSERT_TRUE(driver->tap(*page->replyInputView()->sendButton()));
    host->settle();
    auto toReply = floor->replys->back();
    // The page puts the answered user in front as a link that carries the user's id. The table
    // checked below holds the bare words, with that user in touserid, so the two texts differ on
    // purpose.
    EXPECT_EQ(toReply->content.value_or(""),
              "回复<a href='userid:" + std::to_string(replier.id) + "'>" + replier.nickname + "</a>:多久消肿的");
    ASSERT_TRUE(waitFor([&] { return !toReply->_isSending; }));
    EXPECT_EQ(count("SELECT count(*) FROM comments WHERE cid = ?1 AND touserid = ?2 AND content = '多久消肿的'",
                    toReply->cid.value_or(0), replier.id),
              1);
    host->advance(1);

    // The post's heart and a floor's: counted on the page, sent with the batch when it goes.
    const int likes = page->likeNum;
    ASSERT_TRUE(driver->tap(*page->likeButton));
    host->advance(1);
    EXPECT_EQ(page->likeNum, likes + 1);
    EXPECT_TRUE(host->findViewWithText("喜欢(" + std::to_string(likes + 1) + ")"));
    cell = floorCell(*page, 2);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(*cell->bottomView()->likeButton()));
    host->advance(1);
    // Likes wait here under the cid written as text, and 1 stands for a like that was given.
    EXPECT_EQ(page->likeCommentOperateDic().at(std::to_string(cids[2])), 1);
    // Leaving the page is what sends the batch, so the likes tables are looked at only afterwards,
    // and with a wait because the sending takes time.
    leave(page);
    EXPECT_TRUE(waitFor([&] {
        return count("SELECT count(*) FROM likes WHERE userid = ?1 AND kind = 'c' AND targetId = ?2", reader.id,
                     cids[2]) == 1 &&
               count("SELECT count(*) FROM likes WHERE userid = ?1 AND kind = 'a' AND targetId = ?2", reader.id,
                     aid) == 1;
    }));
}

// A reply to a floor or to a reply carries no photos: its bar has no tray under it, where the
// comment bar shows its add tile and tip.
TEST_F(PostPageOverSampleServerTest, OnlyTheCommentBarHasAPhotoTray) {
    auto page = push(QVSMainPageViewController::openers().postPage(aid));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return readyForAFinger(*page, 10); }));
    QVSInputView& reply = *page->replyInputView();
    // Both ways to the reply bar are tried in one page: first the floor's reply button, then the
    // other user's reply in the reply table.
    for (const bool toAReply : {false, true}) {
        SCOPED_TRACE(toAReply ? "a reply to a reply" : "a reply to a floor");
        auto* cell = floorCell(*page, 1);
        ASSERT_TRUE(cell && cell->getReplyTable());
        View* opener = toAReply ? static_cast<View*>(cell->getReplyTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)))
                                : cell->bottomView()->commentButton().get();
        ASSERT_TRUE(opener);
        // A tap that misses reports why, for instance when the view is covered.
        ASSERT_TRUE(driver->tap(*opener)) << driver->missReason(*opener);
        host->advance(0.6);
        ASSERT_TRUE(reply.textView()->isEditing());
        EXPECT_FALSE(host->findViewWithText(kEmptyTrayTip));
        EXPECT_FALSE(tapUnderTheBarOpensThePhotoSources(*host, *driver, reply));
        EXPECT_TRUE(reply.textView()->isEditing()) << "the tap under the bar leaves it up";
        // The bar has to be down again before the next round, which scrolls to the floor and taps
        // a view on the page itself.
        reply.dismissInputView();
        host->advance(1);
    }

    // The counterpart to the loop: the same two probes must succeed on the comment bar, which
    // shows that they are able to notice a tray at all.
    ASSERT_TRUE(driver->tap(*page->commentButton));
    host->advance(0.6);
    ASSERT_TRUE(page->commentInputView()->textView()->isEditing());
    EXPECT_TRUE(host->findViewWithText(kEmptyTrayTip));
    EXPECT_TRUE(tapUnderTheBarOpensThePhotoSources(*host, *driver, *page->commentInputView()));
    page->commentInputView()->dismissInputView();
    host->advance(1);
    leave(page);
}

// The refusal is brought about in the tables, behind the page's back. The page therefore still
// sends the comment, shows it, and has to undo all of it: the row, the counter and the emptied
// bar.
TEST_F(PostPageOverSampleServerTest, ACommentTheServerRefusesGoesBackIntoTheBarWithItsPhoto) {
    auto page = push(QVSMainPageViewController::openers().postPage(aid));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return readyForAFinger(*page, 10); }));
    const int before = page->commentNum;
    {
        // The poster takes the post down while the reader writes.
        auto lock = server->database().lock();
        sample::SampleStatement(server->database(), "UPDATE articles SET deleted = 1 WHERE aid = ?1").with(aid).run();
    }
    ASSERT_TRUE(driver->tap(*page->commentButton));
    host->advance(0.6);
    auto bar = page->commentInputView();
    ASSERT_TRUE(driver->type("还在吗"));
    bar->finishSelectedImages(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>(
        std::vector<std::shared_ptr<QVSPickerImageBean>>{photo("Landscape_3")}));
    host->settle();
    ASSERT_TRUE(driver->tap(*bar->sendButton()));
    host->settle();
    ASSERT_EQ(page->floorCount(), 11) << "shown at once";
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; })) << "and gone once refused";
    EXPECT_EQ(page->sendRow(), -1);
    EXPECT_EQ(page->commentNum, before);
    EXPECT_EQ(bar->textView()->text(), "还在吗");
    ASSERT_TRUE(bar->picBeans());
    EXPECT_EQ(bar->picBeans()->size(), 1u) << "the photo is back in the bar";
    EXPECT_TRUE(toastShows("评论失败"));
    // A count query has a row even when nothing matches, so 0 is the expected value and not the -1
    // of count().
    EXPECT_EQ(count("SELECT count(*) FROM comments WHERE aid = ?1 AND content = '还在吗'", aid), 0);
}

TEST_F(PostPageOverSampleServerTest, DeletionsAskFirstAndAnAcceptedPostDeletionLeaves) {
    auto page = push(QVSMainPageViewController::openers().postPage(aid));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForFloors(*page, 10));

    // The reader's own floor, after its question.
    auto* cell = floorCell(*page, 6);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->deleteBtn()->isHidden());
    // Remembered before the deletion to show afterwards that the list did not jump.
    const double offset = page->table()->contentOffset().y;
    ASSERT_TRUE(driver->tap(*cell->deleteBtn()));
    host->settle();
    ASSERT_TRUE(shownPanel());
    EXPECT_EQ(shownPanel()->title(), "确定删除回复?");
    ASSERT_TRUE(shownPanel()->tapButtonAtIndex(0));  // "取消"
    host->advance(1);
    EXPECT_EQ(page->floorCount(), 10);
    ASSERT_TRUE(driver->tap(*cell->deleteBtn()));
    host->settle();
    ASSERT_TRUE(shownPanel()->tapButtonAtIndex(1));  // "确定"
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 9; }));
    EXPECT_EQ(page->floorAt(6)->cid.value_or(0), cids[7]) << "the next floor moved up";
    // A deletion sets a flag; the row itself stays in the table. If it were gone, count() would
    // give -1.
    EXPECT_EQ(count("SELECT deleted FROM comments WHERE cid = ?1", cids[6]), 1);
    // With a floor less the list is shorter and may no longer reach the old offset, so the
    // expected place is the old offset or the new end, whichever is smaller.
    EXPECT_NEAR(page->table()->contentOffset().y, std::min(offset, page->table()->maximumContentOffset().y), 1)
        << "the list stays where it was";

    // The reader's own reply, through its sheet, once the floors have moved up.
    cell = floorCell(*page, 1);
    ASSERT_TRUE(cell && cell->getReplyTable());
    // The cells still move up after the deletion and do not take touches while they do, so a tap
    // now would be lost.
    ASSERT_TRUE(waitFor([&] { return !cell->isAnimatingWithoutInteraction(); }));
    auto* own = cell->getReplyTable()->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
    ASSERT_TRUE(own);
    ASSERT_TRUE(driver->tap(*own));
    host->settle();
    ASSERT_TRUE(shownPanel());
    EXPECT_EQ(shownPanel()->title(), "删除评论");
    ASSERT_TRUE(shownPanel()->tapButtonAtIndex(0));  // "删除"
    // Of the two seeded replies just the other user's is left.
    ASSERT_TRUE(waitFor([&] { return page->floorAt(1)->replys->size() == 1u; }));
    EXPECT_EQ(count("SELECT deleted FROM comments WHERE cid = ?1", readersReply), 1);
    leave(page);

    // Her own post: asked, then gone from the server and the page left.
    const std::size_t screens = nav().viewControllers().size();
    page = push(QVSMainPageViewController::openers().postPage(ownAid));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForFloors(*page, 1));
    ASSERT_FALSE(page->mainCell()->deleteButton()->isHidden());
    ASSERT_TRUE(driver->tap(*page->mainCell()->deleteButton()));
    host->settle();
    ASSERT_TRUE(shownPanel());
    EXPECT_EQ(shownPanel()->title(), "确定删除帖子?");
    ASSERT_TRUE(shownPanel()->tapButtonAtIndex(1));  // "确定"
    ASSERT_TRUE(waitFor([&] { return nav().viewControllers().size() == screens; }));
    EXPECT_EQ(count("SELECT deleted FROM articles WHERE aid = ?1", ownAid), 1);
}

TEST_F(PostPageOverSampleServerTest, AReportForEachReasonAndAShareToEachPlatform) {
    auto page = push(QVSMainPageViewController::openers().postPage(aid));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitForFloors(*page, 10));

    ASSERT_FALSE(page->mainCell()->reportButton()->isHidden());
    const char* reasons[] = {"垃圾广告", "人身攻击", "违规拉客", "男人闯入", "其他"};
    // The reasons stand on the sheet in this order, and the stored type is the button's index plus
    // one: the first reason is stored as 1, the last as 5.
    for (long reason = 0; reason < 5; ++reason) {
        SCOPED_TRACE(reasons[reason]);
        ASSERT_TRUE(driver->tap(*page->mainCell()->reportButton()));
        host->settle();
        auto sheet = shownPanel();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "请选择举报理由");
        EXPECT_TRUE(host->findViewWithText(reasons[reason]));
        ASSERT_TRUE(sheet->tapButtonAtIndex(reason));
        ASSERT_TRUE(toastShows("举报成功"));
        EXPECT_EQ(count("SELECT count(*) FROM reports WHERE aid = ?1 AND type = ?2", aid, reason + 1), 1);
        // The answer is shown in a panel with a button; it is closed so that the report button can
        // be tapped in the next round.
        ASSERT_TRUE(shownPanel()->tapButtonAtIndex(0));
        host->advance(1);
    }
    ASSERT_TRUE(driver->tap(*page->mainCell()->reportButton()));
    host->settle();
    ASSERT_TRUE(shownPanel()->tapButtonAtIndex(5));  // "取消"
    host->advance(1);
    // Still one row for each of the five reasons, so cancelling sent nothing.
    EXPECT_EQ(count("SELECT count(*) FROM reports WHERE aid = ?1", aid), 5);

    // Each platform's answer and what the page says about it.
    auto& sdk = SocialSDK::defaultInstance();
    struct Case {
        const char* target;
        long tag;  // the target's place on the sheet
        int platform;
        std::vector<SocialSDK::ClientApp> installed;
        // What the SDK will answer. Empty for a target whose app is missing, where the toast asks
        // for the app and no share is checked.
        std::optional<int> answer;
        const char* toast;  // nothing for a share the user turned back
    };
    const Case cases[] = {
        {"微信好友", 0, QVSThirdPartyFactory::WeChatSession, {SocialSDK::ClientApp::WeChat}, SocialSDK::Success, "分享成功"},
        {"微信朋友圈", 1, QVSThirdPartyFactory::WeChatTimeline, {}, std::nullopt, "请先安装微信"},
        {"新浪微博", 2, QVSThirdPartyFactory::Weibo, {}, std::nullopt, "请先安装微博"},
        {"新浪微博", 2, QVSThirdPartyFactory::Weibo, {SocialSDK::ClientApp::Weibo}, SocialSDK::Fail, "分享失败"},
        // QQ is installed: its refusal is a failure, not a missing app.
        {"QQ好友", 3, QVSThirdPartyFactory::QQFriend, {SocialSDK::ClientApp::QQ}, SocialSDK::Fail, "分享失败"},
        {"QQ空间", 4, QVSThirdPartyFactory::QZone, {SocialSDK::ClientApp::QQ}, SocialSDK::Cancel, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Installed apps are remembered by the shared SDK from case to case, so all three are
        // cleared before the ones this case needs are set.
        for (auto installedApp : {SocialSDK::ClientApp::WeChat, SocialSDK::ClientApp::QQ, SocialSDK::ClientApp::Weibo})
            sdk.setAppInstalled(installedApp, false);
        for (auto installedApp : c.installed) sdk.setAppInstalled(installedApp, true);
        if (c.answer) sdk.programShare(c.platform, {{*c.answer, true}});
        // The SDK keeps its list of shares over the whole loop, so a new one is recognised by the
        // growth from this number.
        const std::size_t shares = sdk.shares().size();
        ASSERT_TRUE(driver->tap(*page->navigationBar->rightView()));
        host->advance(0.5);
        EXPECT_TRUE(host->findViewWithText(c.target));
        Button* target = shareTarget(*page, c.tag);
        ASSERT_TRUE(target);
        ASSERT_TRUE(driver->tap(*target));
        if (c.toast) {
            ASSERT_TRUE(toastShows(c.toast));
        } else {
            // A cancelled share shows nothing to wait for, so the SDK's list tells when it is
            // over. The extra second then gives a wrong toast time to appear before its absence is
            // checked.
            ASSERT_TRUE(waitFor([&] { return sdk.shares().size() > shares; }));
            host->advance(1);
            for (const char* any : {"分享成功", "分享失败", "请先安装"}) EXPECT_FALSE(host->findViewWithText(any, true));
        }
        if (c.answer) {
            ASSERT_EQ(sdk.shares().size(), shares + 1);
            EXPECT_EQ(sdk.shares().back().content.url,
                      Settings::shared().string("apiHost") + "/m/article/" + std::to_string(aid));
        }
        // Two cases in a row expect the same failure text, first Weibo and then QQ. The old toast
        // must be gone, or it would pass for the new one.
        toastGone();
    }
    // Four cases reach the SDK with an answer: one success, two failures and one cancel. The
    // record is sent after the toast, hence the wait.
    EXPECT_TRUE(waitFor([&] { return count("SELECT count(*) FROM shares WHERE aid = ?1 AND bid = ?2", aid, 2) == 1; }))
        << "only the share that went through is recorded";
}

}  // namespace
}  // namespace qvs::test
