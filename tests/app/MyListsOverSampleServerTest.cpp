// The signed-in user's own lists in the running app against an in-process sample server: the
// mine tab's rows open each of them, "我喜欢的" shows her liked diaries and liked posts on two
// pages switched by the strip and by swipes, the liked posts page through to their end and the
// list's home button returns to the tabs, and a user who liked no post is told so.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMineMainViewController.h"
#include "UI/account/QVSMyFavoriteViewController.h"
#include "UI/account/QVSMyMessageViewController.h"
#include "UI/account/QVSMyReplyViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSTabbar.h"
#include "UI/frame/QVSTabbarController.h"
#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Window.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

using nlohmann::json;

class MyListsOverSampleServerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("qvs-my-lists-" + std::to_string(::getpid()));
        server = startSampleServer(folder_, 1);
        QVSNetworkManager::resetForTesting();
        resetSampleUsers();

        app = launchPastSplash(host, driver);
        ASSERT_TRUE(app);
        me = signIn();
        ASSERT_NE(me, 0);
    }
    void TearDown() override {
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        if (host) host->advance(5);
        driver.reset();
        host.reset();
        resetSampleUsers();
        UiTest::TearDown();
        app.reset();
        stopSampleServer(server, folder_);
    }
    // The first sample user logged in and kept as the signed-in user: her id.
    long signIn() {
        bool done = false;
        std::shared_ptr<QVSUserInfoBean> user;
        QVSUserBiz::shareInstance().requestLoginUser(
            {{"loginCode", sample::SampleDataGenerator::samplePhone(1)},
             {"password", StringExtension::MD5(sample::SampleDataGenerator::kSamplePassword)}},
            false,
            [&](long, const std::shared_ptr<QVSUserInfoBean>& bean) {
                user = bean;
                done = true;
            },
            [&](long, const QVSNetworkError*) { done = true; });
        waitFor([&] { return done; });
        if (!user || !QVSUserDataCenter::shareInstance().storeUserInfo(user)) return 0;
        return user->userid.value_or(0);
    }
    // The server answers on its own thread: wait with the clock held, and let it run in between
    // so that pushes, pops, refresh headers and the pager's steps can end.
    bool waitFor(const std::function<bool()>& done) { return waitForServer(*host, done, 0.3); }
    // Her likes replaced by these targets, the first liked last (so listed first).
    void setLikes(const std::vector<long long>& targets) {
        auto lock = server->database().lock();
        sample::SampleStatement(server->database(), "DELETE FROM likes WHERE userid = ?1 AND kind = 'a'").with(me).run();
        sample::SampleStatement like(server->database(),
                                     "INSERT INTO likes (userid, kind, targetId, createTime) VALUES (?1, 'a', ?2, ?3)");
        long long time = 1'600'000'000;
        for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
            like.reset();
            like.with(me, *it, ++time).run();
        }
    }
    // Ids of up to `count` entries of a kind (1 post, 2 diary record) that anyone may see.
    std::vector<long long> articles(int kind, int count) {
        auto lock = server->database().lock();
        sample::SampleStatement query(server->database(),
                                      "SELECT aid FROM articles WHERE kind = ?1 AND deleted = 0 AND isPrivate = 0 "
                                      "ORDER BY aid LIMIT ?2");
        query.with(kind, count);
        std::vector<long long> ids;
        while (query.step()) ids.push_back(query.integer(0));
        return ids;
    }
    long long herPostCount() {
        auto lock = server->database().lock();
        sample::SampleStatement query(server->database(),
                                      "SELECT count(*) FROM articles WHERE kind = 1 AND deleted = 0 AND userid = ?1");
        query.with(me);
        return query.step() ? query.integer(0) : -1;
    }

    QVSNavigationController& nav() { return *app->rootViewController; }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(nav().topViewController());
    }
    QVSMineMainViewController& openMineTab() {
        EXPECT_TRUE(driver->tap(*app->mainController->tabbar()->tabbarButtons[3]));
        host->advance(1);
        auto mine = std::dynamic_pointer_cast<QVSMineMainViewController>(app->mainController->controllers[3]);
        EXPECT_TRUE(mine && mine->isSignedInLayout());
        return *mine;
    }
    // Taps a row of the mine tab's menu as a finger would, after bringing it into sight.
    void tapMineRow(QVSMineMainViewController& mine, long section, long row) {
        auto& table = *mine.tableView();
        table.scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::Middle, false);
        host->settle();
        TableViewCell* cell = table.cellForRowAtIndexPath({section, row});
        ASSERT_TRUE(cell) << section << "." << row;
        ASSERT_TRUE(driver->tap(*cell));
        host->advance(1);
    }
    void back() {
        nav().popViewControllerAnimated(false);
        host->advance(1);
    }
    // A swipe across the pager, below the strip.
    void swipe(double fromX, double toX) {
        driver->drag({fromX, 300}, {toX, 300}, 0.2, 10);
        host->advance(1);
    }
    static std::vector<long long> postIds(const QVSDisgussTabViewController& list) {
        std::vector<long long> ids;
        for (long row = 0; row < list.rowCount(); ++row) ids.push_back(list.postAt(row)->aid.value_or(0));
        return ids;
    }
    std::shared_ptr<QVSMyFavoriteViewController> openFavourites() {
        auto& mine = openMineTab();
        tapMineRow(mine, 2, 2);
        return top<QVSMyFavoriteViewController>();
    }

    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<QVSAppDelegate> app;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    long me = 0;

private:
    std::filesystem::path folder_;
};

TEST_F(MyListsOverSampleServerTest, TheMineTabRowsOpenEachOfHerLists) {
    struct Case {
        long section, row;
        std::function<bool()> opened;
    };
    const std::vector<Case> cases = {
        {1, 1, [&] { return top<QVSMyMessageViewController>() != nullptr; }},
        {2, 0, [&] { return top<QVSMineLiveViewController>() != nullptr; }},
        {2, 1,
         [&] {
             auto posts = top<QVSDisgussTabViewController>();
             return posts && posts->type == QVSDisgussTabViewController::UserPosts && posts->userid == me;
         }},
        {2, 2, [&] { return top<QVSMyFavoriteViewController>() != nullptr; }},
        {2, 3, [&] { return top<QVSMyReplyViewController>() != nullptr; }},
        {3, 0,
         [&] {
             // Opened by the post's id; its kind turns to "with the record" when the floors
             // arrive, which may be before the check.
             auto post = top<QVSDiscussDetailViewController>();
             return post && post->skipaid == QVSMineMainViewController::kFeedbackPostId;
         }},
    };
    auto& mine = openMineTab();
    const auto depth = nav().viewControllers().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "." << c.row);
        tapMineRow(mine, c.section, c.row);
        EXPECT_EQ(nav().viewControllers().size(), depth + 1);
        EXPECT_TRUE(c.opened());
        back();
    }

    // The feedback row's post is the server's by its fixed id.
    tapMineRow(mine, 3, 0);
    auto feedback = top<QVSDiscussDetailViewController>();
    ASSERT_TRUE(feedback);
    EXPECT_TRUE(waitFor([&] { return feedback->discussBean && feedback->discussBean->title == "给Quvessa提意见"; }));
    back();

    // "我的帖子": her own posts only, under its own bar, titled as any user's posts (it has her id).
    tapMineRow(mine, 2, 1);
    auto posts = top<QVSDisgussTabViewController>();
    ASSERT_TRUE(posts);
    ASSERT_TRUE(waitFor([&] { return posts->rowCount() > 0 || posts->nodataView()->superview(); }));
    EXPECT_EQ(posts->navigationBar->titleView()->text(), "帖子");
    EXPECT_EQ(posts->rowCount(), std::min<long long>(herPostCount(), 10));
    for (long row = 0; row < posts->rowCount(); ++row) EXPECT_EQ(posts->postAt(row)->_userInfo->userid, me);
    EXPECT_EQ(posts->nodataView()->superview() != nullptr, posts->rowCount() == 0);
    EXPECT_EQ(posts->nodataView()->label().text(), "还没有发表任何帖子");
}

TEST_F(MyListsOverSampleServerTest, HerLikesShowOnTwoPagesSwitchedByTheStripAndBySwipes) {
    const auto records = articles(2, 3);
    const auto postsLiked = articles(1, 12);
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(postsLiked.size(), 12u);
    std::vector<long long> all = postsLiked;
    all.insert(all.end(), records.begin(), records.end());
    setLikes(all);

    auto favourites = openFavourites();
    ASSERT_TRUE(favourites);
    EXPECT_EQ(favourites->navigationBar->titleView()->text(), "我喜欢的");
    EXPECT_EQ(favourites->navigationBar->backBtn()->frame(), (Rect{10, 27, 30, 30}));
    auto& pager = *favourites->scrollViewController;
    EXPECT_EQ(pager.view()->frame(), (Rect{0, 66, 320, 568}));
    const auto& buttons = pager.topBar()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->currentTitle(), "变美记");
    EXPECT_EQ(buttons[1]->currentTitle(), "帖子");
    EXPECT_EQ(buttons[0]->frame(), (Rect{0, 0, 160, 38}));
    EXPECT_EQ(buttons[1]->frame(), (Rect{160, 0, 160, 38}));
    EXPECT_TRUE(buttons[0]->isSelected());

    // The liked diaries first: her three records, the latest liked first.
    auto& diaries = *favourites->likeLiveViewController;
    ASSERT_TRUE(waitFor([&] { return diaries.rowCount() == 3; }));
    for (long row = 0; row < 3; ++row) EXPECT_EQ(diaries.liveAt(row)->aid, records[static_cast<std::size_t>(row)]);
    EXPECT_FALSE(diaries.nodataView()->superview());

    // "帖子" tapped: the liked posts, ten to a page.
    auto& posts = *favourites->likeDisgussViewController;
    ASSERT_TRUE(driver->tap(*buttons[1]));
    host->settle();
    EXPECT_EQ(pager.currentSelect(), 1);
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());
    ASSERT_TRUE(waitFor([&] { return posts.rowCount() > 0; }));
    EXPECT_EQ(postIds(posts), std::vector<long long>(postsLiked.begin(), postsLiked.begin() + 10));
    EXPECT_TRUE(posts.morePages());
    EXPECT_TRUE(posts.view()->window()) << "the posts page shows";

    // Swipes go back and forth between the pages.
    swipe(60, 300);
    EXPECT_EQ(pager.currentSelect(), 0);
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_TRUE(diaries.view()->window());
    swipe(300, 40);
    EXPECT_EQ(pager.currentSelect(), 1);
    EXPECT_TRUE(posts.view()->window());
    EXPECT_EQ(posts.rowCount(), 10) << "the page keeps its list";

    // Past the end of the first page come the last two.
    auto& table = posts.table();
    for (int i = 0; i < 20 && posts.rowCount() < 12; ++i) {
        table.setContentOffset(table.maximumContentOffset());
        host->advance(0.1);
        driver->drag({160, 420}, {160, 160}, 0.15, 6);
        waitFor([&] { return !posts.isLoadingMore(); });
    }
    EXPECT_EQ(postIds(posts), postsLiked);
    EXPECT_FALSE(posts.morePages());

    // Scrolling back up shows the floating buttons; home returns to the tabs.
    driver->drag({160, 200}, {160, 420}, 0.3, 10);
    host->advance(1);
    ASSERT_FALSE(posts.floatingButtons()->isHidden());
    ASSERT_TRUE(driver->tap(*posts.floatingButtons()->homeButton()));
    host->advance(1);
    EXPECT_EQ(nav().viewControllers().size(), 1u);
}

TEST_F(MyListsOverSampleServerTest, NoLikedPostSaysSoAndTheDiariesPageStillShowsHers) {
    const auto records = articles(2, 2);
    setLikes(records);

    auto favourites = openFavourites();
    ASSERT_TRUE(favourites);
    auto& diaries = *favourites->likeLiveViewController;
    ASSERT_TRUE(waitFor([&] { return diaries.rowCount() == 2; }));

    auto& posts = *favourites->likeDisgussViewController;
    ASSERT_TRUE(driver->tap(*favourites->scrollViewController->topBar()->buttons()[1]));
    host->settle();
    ASSERT_TRUE(waitFor([&] { return posts.nodataView()->superview() != nullptr; }));
    EXPECT_EQ(posts.rowCount(), 0);
    EXPECT_EQ(posts.nodataView()->label().text(), "还没有喜欢任何帖子");
    EXPECT_EQ(posts.nodataView()->superview(), &posts.table());
    EXPECT_TRUE(posts.nodataView()->window());
    EXPECT_FALSE(posts.table().tableHeaderView());
}

}  // namespace
}  // namespace qvs::test
