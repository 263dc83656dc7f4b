// What the record, series and post pages say when a share fails: the same words on every page,
// "分享失败" for a QQ or QZone share the platform turned down (QQ is installed, so asking for it
// would be wrong), and the missing-app words for WeChat and Weibo.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/user/QVSShareContent.h"
#include "platform/sdk/SocialSDK.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/frame/AppFrameFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using nlohmann::json;
using Factory = QVSThirdPartyFactory;

// The same article body serves two routes: under "article" for record 77 and as the whole obj for
// post 78. Only the id differs, so a difference between those two pages cannot come from their
// data.
json sharedArticle(long aid) {
    return {{"aid", aid},
            {"title", "第30天"},
            {"content", "<p>恢复得不错</p>"},
            {"createTime", 1'699'990'000},
            {"user", floorUser(42, "作者")},
            {"photoes", json::array()},
            {"articleNum", {{"dingNum", 1}, {"commentNum", 0}, {"viewNum", 10}}},
            {"beautify", {{"gid", 7}, {"pain", 2}, {"day", 30}, {"isPrivate", 0}}}};
}

// Code 0 marks the reply as a success, so the pages load normally and the share is the only thing
// that fails in these tests.
std::string okReply(json obj) { return json{{"code", 0}, {"obj", std::move(obj)}}.dump(); }

// With hasNext false a page has no reason to ask for page 2, for which no route is set up.
std::string emptyList() { return okReply({{"listData", json::array()}, {"hasNext", false}}); }

class ShareFailureOnPagesTest : public AppFrameTest {
protected:
    // The order matters: the base creates server_, the routes must stand before a page asks for
    // them, and launch(true) stores the guide flag so that passSplash ends on the main frame,
    // where push needs the navigation controller.
    void SetUp() override {
        AppFrameTest::SetUp();
        server_->on("GET", "/api/beautify/one/77", FixtureReply::json(okReply({{"article", sharedArticle(77)}, {"group", json::object()}})));
        server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(emptyList()));
        server_->on("GET", "/api/article/one/78", FixtureReply::json(okReply(sharedArticle(78))));
        server_->on("GET", "/api/comment/78/list/1", FixtureReply::json(emptyList()));
        json group = {{"gid", 7}, {"items", {{{"itemId", 510002}, {"itemName", "双眼皮"}}}}, {"operationTime", 1457366400}};
        server_->on("GET", "/api/beautify/listone/7/public", FixtureReply::json(okReply({{"group", group}, {"user", floorUser(42, "作者")}})));
        server_->on("GET", "/api/beautify/listone/7/1", FixtureReply::json(emptyList()));
        launch(true);
        passSplash();
    }
    // The installed apps and programmed share results live in a shared SDK instance, which
    // outlasts the test; without the reset they would reach the next one.
    void TearDown() override {
        SocialSDK::defaultInstance().resetForTesting();
        AppFrameTest::TearDown();
    }
    // The clock moves while no reply is out: a slow machine lets no request's deadline pass.
    bool waitFor(const std::function<bool()>& done) {
        // Each pass steps the host clock by 0.05 s only while the API is idle, then asks done.
        // Toast and page timers therefore still run between replies, and kHangGuardSeconds bounds
        // the wait if done never comes true.
        return pumpUntil([&] {
            if (apiIdle()) host().advance(0.05);
            return done();
        }, kHangGuardSeconds);
    }
    bool toastShows(const std::string& text) {
        return waitFor([&] { return host().findViewWithText(text, true) != nullptr; });
    }
    void push(const std::shared_ptr<ViewController>& page) {
        // The push is animated, so the host clock gets 0.6 s for the transition before the page is
        // used.
        app().rootViewController->pushViewController(page, true);
        host().advance(0.6);
    }
};

// One row of the table: the state of the phone before the share, and the full toast text that must
// follow it.
struct ShareCase {
    int platform;
    bool installed;  // the platform's app is on the phone
    const char* toast;
};

// QQ and QZone fail with code 4 once the app is there: a refusal, not a missing app.
const ShareCase kShareCases[] = {
    {Factory::QQFriend, true, "分享失败"},
    {Factory::QZone, true, "分享失败"},
    {Factory::WeChatSession, false, "请先安装微信"},
    {Factory::Weibo, false, "请先安装微博"},
};

// QQ friend and QZone shares go through the one QQ app. Anything not named here falls through to
// WeChat, so a new row for another app needs its own line first.
SocialSDK::ClientApp appOf(int platform) {
    if (platform == Factory::QQFriend || platform == Factory::QZone) return SocialSDK::ClientApp::QQ;
    if (platform == Factory::Weibo) return SocialSDK::ClientApp::Weibo;
    return SocialSDK::ClientApp::WeChat;
}

// Runs every row of kShareCases on each of three pages, 12 shares in all. A page is pushed,
// loaded, shared from four times and popped before the next one comes, and the two SCOPED_TRACE
// lines name the page and platform of a failure.
TEST_F(ShareFailureOnPagesTest, EveryPageTellsTheSameFailure) {
    auto record = std::make_shared<QVSLiveDetailViewController>();
    record->detailType = QVSLiveDetailViewController::RecordIdOnly;
    // The page is given only an id, and 77 has to match the article and comment routes of SetUp;
    // likewise 78 for the post and gid 7 for the series.
    record->skipaid = 77;
    auto post = std::make_shared<QVSDiscussDetailViewController>();
    post->detailType = QVSLiveDetailViewController::RecordIdOnly;
    post->skipaid = 78;
    auto series = std::make_shared<QVSLiveSerieViewController>();
    series->gid = 7;
    // The three controllers have different types, so a row keeps the common base pointer for
    // pushing and closures over the concrete pointers for the loaded check and the share call.
    struct Page {
        const char* name;
        std::shared_ptr<ViewController> screen;
        std::function<bool()> loaded;
        std::function<void(int)> share;
    };
    // The closures capture the local pointers by reference and are used only inside this test.
    // Each loaded check waits for fetched content, since a share started earlier would have
    // nothing from the server to send.
    const Page pages[] = {
        {"record", record, [&] { return record->liveDetailHeaderBean && record->liveDetailHeaderBean->title; },
         [&](int platform) { record->QVSShareViewContentWithType(platform); }},
        {"post", post, [&] { return post->discussBean != nullptr; },
         [&](int platform) { post->QVSShareViewContentWithType(platform); }},
        {"series", series, [&] { return series->rowCount() >= 1 && !series->isRefreshing(); },
         [&](int platform) { series->QVSShareViewContentWithType(platform); }},
    };
    auto& sdk = SocialSDK::defaultInstance();
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        push(page.screen);
        ASSERT_TRUE(waitFor(page.loaded));
        for (const auto& c : kShareCases) {
            SCOPED_TRACE(c.platform);
            // All three apps are removed before each row, so nothing carries over: after the QZone
            // row QQ is still installed, and the WeChat row must start without it.
            for (auto app : {SocialSDK::ClientApp::WeChat, SocialSDK::ClientApp::QQ, SocialSDK::ClientApp::Weibo})
                sdk.setAppInstalled(app, false);
            sdk.setAppInstalled(appOf(c.platform), c.installed);
            // Only an installed app gets a programmed failure. In the other rows the missing app
            // alone has to bring up the toast.
            if (c.installed) sdk.programShare(c.platform, {{SocialSDK::Fail, true}});
            page.share(c.platform);
            EXPECT_TRUE(toastShows(c.toast));
            // Asked right after the expected toast was found, while a wrong second message would
            // still be on screen.
            EXPECT_FALSE(host().findViewWithText("请先安装QQ", true));
            // Two neighbouring rows expect the same words, so a toast left over from the QQ row
            // would satisfy the QZone row by itself.
            host().advance(4);  // the toast runs out
        }
        // Takes the stack back to the main frame, so the next page is pushed from the same place
        // as the first.
        app().rootViewController->popViewControllerAnimated(false);
        host().advance(0.6);
    }
}

}  // namespace
}  // namespace qvs::test
