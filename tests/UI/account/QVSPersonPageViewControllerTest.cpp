// The personal page against the loopback fixture server: what it asks and with which ids, what a
// failed record request leaves, a page opened without anybody, and the avatar upload followed by a
// profile update that is refused (the old address stays) or taken (the stored user follows).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSPersonPageViewController.h"
#include "UI/account/QVSUserInfoHeaderView.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/graphics/Bitmap.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/account/AccountScreenFixture.h"

namespace qvs::test {
namespace {

using nlohmann::json;

constexpr long kPerson = 501;

json personRecord(const std::string& headUrl) {
    return {{"userid", kPerson},
            {"type", 1},
            {"user",
             {{"nickname", "小美"}, {"headUrl", headUrl}, {"sex", 1}, {"age", 631152000}, {"province", "浙江"},
              {"city", "杭州"}, {"level", 2}, {"money", 5}, {"userNum", {{"beautifyNum", 4}, {"articleNum", 6}}}}}};
}

class PersonPageTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        const FixtureReply empty = accountOk({{"listData", json::array()}, {"hasNext", false}});
        server.on("GET", "/api/beautify/list/501/1", empty);
        server.on("GET", "/api/article/501/1", empty);
    }
    std::shared_ptr<QVSPersonPageViewController> openPage(std::shared_ptr<QVSPersonInfoBean> person) {
        auto page = QVSPersonPageViewController::pageFor(QVSPersonPageViewController::User, std::move(person));
        return open(page);
    }
    static std::shared_ptr<QVSPersonInfoBean> caller() {
        auto person = std::make_shared<QVSPersonInfoBean>();
        person->userid = kPerson;
        person->name = "传入的名字";
        return person;
    }
    static ImagePtr picture() { return Image::make(Bitmap::create(40, 40, PixelFormat::RGB)); }
};

TEST_F(PersonPageTest, TheListsAskForTheFirstPageOfThePersonEvenWhenTheRecordFails) {
    server.on("GET", "/api/home/501", accountRefused("没有这个用户"));
    auto page = openPage(caller());
    ASSERT_TRUE(waitForRequests(3));
    const auto home = server.requestsTo("/api/home/501");
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0].query("userid"), "501");
    EXPECT_EQ(server.requestsTo("/api/beautify/list/501/1").size(), 1u) << "page 1, the person's id";
    EXPECT_EQ(server.requestsTo("/api/article/501/1").size(), 1u);
    // The caller's data stays; no facts row.
    EXPECT_EQ(page->headerView()->usernameLabel()->text(), "传入的名字");
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
    // Nothing more is ever asked: no paging, no refresh.
    page->tableView()->setContentOffset({0, 2000});
    host->advance(2);
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(PersonPageTest, ThePostsAreMeasuredWhenTheyComeNearTheScreen) {
    // Each title is the person's own text and may be costly to lay out.
    json posts = json::array();
    for (long aid = 1; aid <= 20; ++aid)
        posts.push_back({{"aid", aid}, {"title", std::string(200, 'W')}, {"summery", "消肿了"}, {"user", {{"nickname", "小美"}}}});
    server.on("GET", "/api/article/501/1", accountOk({{"listData", posts}, {"hasNext", false}}));
    server.on("GET", "/api/home/501", accountOk(personRecord("")));
    auto page = openPage(caller());
    const long posted = 2;  // the section of a user's posts
    ASSERT_TRUE(waitFor([&] { return page->tableView()->numberOfRowsInSection(posted) == 20; }));
    TableView& table = *page->tableView();
    // The last post holds the estimate until its place is asked for.
    const double before = table.contentSize().height;
    const double measured = table.rectForRowAtIndexPath(IndexPath::forRow(19, posted)).height();
    EXPECT_NE(measured, QVSPersonPageViewController::kEstimatedRowHeight);
    EXPECT_EQ(table.contentSize().height, before + measured - QVSPersonPageViewController::kEstimatedRowHeight)
        << "a post far below the screen was laid out";
    // The first ones were laid out already (the first under the strip that heads the posts).
    EXPECT_GT(table.rectForRowAtIndexPath(IndexPath::forRow(0, posted)).height(), measured);
    EXPECT_EQ(table.contentSize().height, before + measured - QVSPersonPageViewController::kEstimatedRowHeight);
}

TEST_F(PersonPageTest, APageOpenedWithoutAnybodyAsksForNothing) {
    auto page = QVSPersonPageViewController::pageFor(QVSPersonPageViewController::Doctor, nullptr);
    open(page);
    host->advance(2);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(page->headerView()->liveLabel()->text(), "案例  0");
    EXPECT_EQ(page->personInfoBean->location, "  ") << "the defaults: empty province and city";
}

TEST_F(PersonPageTest, ARefusedUpdateKeepsTheOldAddressAndATakenOneIsStored) {
    const json complete = accountCompleteUser();
    auto me = std::make_shared<QVSUserInfoBean>(&complete);
    ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(me));
    server.on("GET", "/api/home/501", accountOk(personRecord("http://pic/old.jpg")));
    server.on("POST", "/api/imgupload", accountOk({{"url", "http://pic/new.jpg"}, {"w", 40}, {"h", 40}}));
    server.on("POST", "/api/my/personinfo/update", accountRefused("资料更新失败"));
    auto page = openPage(caller());
    ASSERT_TRUE(waitFor([&] { return !page->personDataSource().empty(); }));
    EXPECT_EQ(page->headerView()->discussLabel()->text(), "帖子  6");

    page->uploadAvatar(picture());
    ASSERT_TRUE(waitFor([&] { return !page->isUpdating(); }));
    ASSERT_EQ(server.requestsTo("/api/my/personinfo/update").size(), 1u);
    EXPECT_EQ(json::parse(server.requestsTo("/api/my/personinfo/update")[0].body)["headUrl"], "http://pic/new.jpg");
    EXPECT_EQ(page->personInfoBean->headurl, "http://pic/old.jpg") << "as the server keeps it";
    EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser()->headUrl, "http://pic/h.jpg");

    server.on("POST", "/api/my/personinfo/update", accountOk(personRecord("http://pic/new.jpg")));
    page->uploadAvatar(picture());
    ASSERT_TRUE(waitFor([&] { return !page->isUpdating(); }));
    EXPECT_EQ(page->personInfoBean->headurl, "http://pic/new.jpg");
    auto stored = QVSUserDataCenter::shareInstance().getCurrentUser();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->headUrl, "http://pic/new.jpg");
    EXPECT_EQ(stored->userid, kPerson);
    EXPECT_EQ(stored->nickname, "小美");
}

// An avatar changed before the page has the server's record (its request failed with an HTML
// page) waits for the record: the update never carries the few fields the page was opened with
// over what the server holds, and without a record nothing is sent at all.
TEST_F(PersonPageTest, AnAvatarChangedBeforeTheRecordIsSentOnlyOverTheServersRecord) {
    const json complete = accountCompleteUser();
    ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&complete)));
    json withIntro = personRecord("http://pic/old.jpg");
    withIntro["user"]["introduction"] = "爱美的杭州姑娘";
    server.on("POST", "/api/imgupload", accountOk({{"url", "http://pic/new.jpg"}, {"w", 40}, {"h", 40}}));
    server.on("POST", "/api/my/personinfo/update", accountOk(personRecord("http://pic/new.jpg")));
    const FixtureReply htmlPage = FixtureReply::text("<html><body>502 Bad Gateway</body></html>", 502);

    struct Case {
        const char* name;
        bool recordComesLater;
    };
    for (const Case& c : {Case{"the record comes on asking again", true}, Case{"the record never comes", false}}) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("GET", "/api/home/501", htmlPage);
        auto page = openPage(caller());
        ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/article/501/1").size() == 1; }));
        host->advance(3);
        ASSERT_TRUE(page->personDataSource().empty());

        if (c.recordComesLater) server.on("GET", "/api/home/501", accountOk(withIntro));
        page->uploadAvatar(picture());
        ASSERT_TRUE(waitFor([&] { return !page->isUpdating(); }));
        EXPECT_EQ(server.requestsTo("/api/home/501").size(), 2u) << "the record is asked for again";
        const auto updates = server.requestsTo("/api/my/personinfo/update");
        if (!c.recordComesLater) {
            EXPECT_TRUE(updates.empty());
            EXPECT_EQ(page->personInfoBean->headurl, "") << "the avatar shown stays";
            continue;
        }
        ASSERT_EQ(updates.size(), 1u);
        const json body = json::parse(updates[0].body);
        EXPECT_EQ(body["headUrl"], "http://pic/new.jpg");
        EXPECT_EQ(body["nickname"], "小美");
        EXPECT_EQ(body["introduction"], "爱美的杭州姑娘");
        EXPECT_EQ(body["province"], "浙江");
        EXPECT_EQ(body["age"], 631152000);
    }
}

// Her new avatar is under way from the pick until the update's answer; the record it waits for
// is read as part of it, so that an ending, which stops the reads nobody sent, lets it run.
TEST_F(PersonPageTest, ANewAvatarIsUnderWayUntilTheUpdatesAnswerAndItsRecordReadRunsOn) {
    const json complete = accountCompleteUser();
    ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&complete)));
    server.on("GET", "/api/home/501", FixtureReply::text("<html><body>502 Bad Gateway</body></html>", 502));
    server.on("POST", "/api/imgupload", accountOk({{"url", "http://pic/new.jpg"}, {"w", 40}, {"h", 40}}));
    ReplyLatch updateOut;
    server.on("POST", "/api/my/personinfo/update", accountOk(personRecord("http://pic/new.jpg")).heldBy(updateOut));
    auto page = openPage(caller());
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/article/501/1").size() == 1; }));
    host->advance(3);
    ASSERT_TRUE(page->personDataSource().empty()) << "no record yet";

    const std::size_t before = BackgroundTask::running();
    ReplyLatch recordOut;
    server.on("GET", "/api/home/501", accountOk(personRecord("http://pic/old.jpg")).heldBy(recordOut));
    page->uploadAvatar(picture());
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/home/501").size() == 2; }));
    HttpClient::stopReads();
    recordOut.release();
    ASSERT_TRUE(waitFor([&] {
        return !server.requestsTo("/api/my/personinfo/update").empty() || !page->isUpdating();
    }));
    EXPECT_EQ(server.requestsTo("/api/my/personinfo/update").size(), 1u) << "the record's read was stopped";
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    updateOut.release();
    ASSERT_TRUE(waitFor([&] { return !page->isUpdating(); }));
    EXPECT_EQ(BackgroundTask::running(), before);
    EXPECT_EQ(page->personInfoBean->headurl, "http://pic/new.jpg");
}

}  // namespace
}  // namespace qvs::test
