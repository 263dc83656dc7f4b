/*
 * Runs diary list screens against a local fixture server and records which screens they open.
 * Set-up points the API and picture hosts at that server, clears the shared user and network
 * state, and swaps the shared screen factories for ones that note their arguments and return a
 * named test screen. A test then queues pages built from the card helpers, shows a list, lets
 * clock and replies run until a condition holds, and reads the opened screens or the requested
 * paths. Because the factories, settings and time zone are shared by the whole process, tear-down
 * has to put them back.
 */
#pragma once
// What the diary list screen tests share: a headless screen test with the API host at a
// loopback fixture server, diary cards in the server's shape, and the screens the lists open
// registered as named test screens that keep what they were opened with.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/diary/DiaryListSupport.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/ClockAndReplies.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {

// A card: series `aid + 100` with its record `aid` (aid 0: a series without a record).
inline nlohmann::json diaryCard(long aid, const std::string& title = "双眼皮第3天") {
    // The series id follows from the record id, so aid 7 gives series 107. The operation time,
    // read as Unix seconds, is midnight of 2016-03-08 in Shanghai, so the date shown depends on
    // the zone set by the fixture.
    nlohmann::json group = {{"gid", aid + 100},
                            {"groupNum", {{"articleNum", 3}}},
                            {"operationTime", 1457366400},
                            {"items", {{{"itemId", 510002}, {"itemName", "双眼皮"}}, {{"itemId", 510003}, {"itemName", "开眼角"}}}},
                            {"topItem", {{"itemId", 293401}, {"itemName", "眼部"}}}};
    nlohmann::json card = {{"group", group}};
    // Without a record the key is left out altogether instead of being sent as null. When present,
    // its inner gid repeats the id of the series.
    if (aid != 0)
        card["article"] = {{"aid", aid},
                           {"title", title},
                           {"content", "消肿了"},
                           {"summery", "第3天，消肿了"},
                           {"beautify", {{"gid", aid + 100}, {"pain", 0}, {"isPrivate", 0}}},
                           {"user", {{"userid", 9}, {"nickname", "小美"}}}};
    return card;
}

// Starts from an explicit array, so a page without cards is sent as an empty list and not as null.
inline std::string diaryPage(const std::vector<long>& aids, bool hasNext) {
    nlohmann::json list = nlohmann::json::array();
    for (long aid : aids) list.push_back(diaryCard(aid));
    return nlohmann::json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", hasNext}}}}.dump();
}

// What an opened screen was given.
struct OpenedScreen {
    std::string name;
    std::shared_ptr<QVSLiveSerieHeadBean> head;
    DiaryListSupport::PendingScreens::SerieRecords records;
    QVSItemList items;
    // Stays -1 unless the series page was opened, as that factory alone fills it in.
    long fetchType = -1;
    bool isSelfPost = false;
    std::shared_ptr<QVSLivePostBean> post;
};

class DiaryListTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Remembered before the change, so that tear-down can restore the zone the process had.
        zone_ = TimeZone::deviceZoneId();
        ASSERT_TRUE(TimeZone::setDeviceZone("Asia/Shanghai"));
        // The hosts are set before any list is shown, so that its requests go to the fixture
        // server.
        Settings::shared().set("apiHost", server.baseURL());
        Settings::shared().set("picHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        QVSUserDataCenter::shareInstance().resetForTesting();
        registerScreens();
        nav = std::make_shared<QVSNavigationController>(screen("root"));
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        // The registered factories capture this fixture, so leaving them in place would let a
        // later test call into a destroyed object.
        DiaryListSupport::pendingScreens() = DiaryListSupport::defaultScreens();
        QVSUserDataCenter::shareInstance().resetForTesting();
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
        ScreenTest::TearDown();
        QVSNetworkManager::resetForTesting();
        Settings::shared().resetForTesting();
        TimeZone::setDeviceZone(zone_);
    }

    void signIn() {
        auto user = std::make_shared<QVSUserInfoBean>();
        // The same id as the author in the sample cards, so a signed-in user is the writer of
        // those records.
        user->userid = 9;
        QVSUserDataCenter::shareInstance().currentUserInfo = user;
    }
    // Pushes the screen and lets its bar and first requests start.
    void show(const std::shared_ptr<ViewController>& list) {
        nav->pushViewController(list, false);
        host->settle();
    }
    // Lets the clock run in small steps (a refresh asks once its header has opened) and waits
    // for the server's replies between them until `done`; then lets the list's header close.
    void waitFor(const std::function<bool()>& done) {
        // If the condition is not met, the assertion marks the test as failed and leaves only this
        // helper; the calling test carries on.
        ASSERT_TRUE(runClockAndReplies(*host, done));
        host->advance(1);
    }
    void flickUp() {
        // The finger moves up 340 points, from y 420 to y 80, which scrolls the list towards its
        // end; the clock then runs on so the movement can play out.
        driver->drag({160, 420}, {160, 80}, 0.15, 6);
        host->advance(0.5);
    }
    // Lists the requests from the start of the test in the order the server keeps them, since each
    // test has its own server.
    std::vector<std::string> pathsAsked() const {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < server.requestCount(); ++i) paths.push_back(server.request(i).path);
        return paths;
    }
    std::string topName() const { return LoggingScreen::nameOf(nav->topViewController()); }

    TempSandbox sandbox;
    FixtureServer server;
    std::shared_ptr<QVSNavigationController> nav;
    // In opening order, so the last element belongs to the newest screen.
    std::vector<OpenedScreen> opened;

private:
    std::string zone_;
    std::shared_ptr<ViewController> note(OpenedScreen what) {
        // The screen is made first because it needs the name, which is moved away with the rest on
        // the next line.
        auto shown = screen(what.name);
        opened.push_back(std::move(what));
        return shown;
    }
    void registerScreens() {
        // A reference to the shared set, so the assignments below take effect for all lists at
        // once.
        auto& screens = DiaryListSupport::pendingScreens();
        screens.seriePage = [this](auto head, auto records, auto items, long fetchType, bool self) {
            OpenedScreen what{"serie"};
            what.head = head;
            what.records = records;
            what.items = items;
            what.fetchType = fetchType;
            what.isSelfPost = self;
            return note(what);
        };
        screens.newDiaryComposer = [this] { return note({"composer"}); };
        screens.addRecordComposer = [this](auto post) {
            OpenedScreen what{"addRecord"};
            what.post = post;
            return note(what);
        };
        screens.operationInfoEditor = [this](auto post) {
            OpenedScreen what{"operationInfo"};
            what.post = post;
            return note(what);
        };
        // Only the name is kept here; the record passed in is dropped, so tests can tell that the
        // page opened but not for whom.
        screens.personPage = [this](const QVSLiveBean&) { return note({"person"}); };
    }
};

}  // namespace qvs::test
