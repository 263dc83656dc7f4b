// The headless tour of the running app: every step's picture is written, and the pictures show
// what the screens hold where layout matters (the splash, the guide's enter button, the tab
// bar with the selected tab, the frame after the guide).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/frame/QVSAppDelegate.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/ui/view/Window.h"
#include "tests/business/user/UserBizTestFixture.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

class HeadlessTourTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Settings::shared().set("apiHost", server.baseURL());
        Settings::shared().set("picHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
    }
    void TearDown() override {
        QVSGetMessageCountHandler::shareInstance().resetForTesting();
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        UiTest::TearDown();
        QVSNetworkManager::resetForTesting();
        Settings::shared().resetForTesting();
    }
    // The picture's pixel at a point (scale 2); pictures are read once.
    Rgba8 at(const std::filesystem::path& file, double x, double y) {
        auto& image = read_[file.string()];
        if (!image) image = Image::fromFile(file, 2);
        EXPECT_TRUE(image) << file;
        if (!image) return {};
        return image->bitmap().pixel(int(x * 2), int(y * 2));
    }
    static bool near(Rgba8 c, int r, int g, int b, int tolerance = 12) {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    }
    // Runs the app frame and one shard of the scenes; each shard is its own suite, so the
    // scenes run in several processes at once.
    void runShard(std::size_t shard) {
        auto app = std::make_shared<QVSAppDelegate>();
        Application::shared().setDelegate(app);
        ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
        HeadlessTour tour(app->window, sandbox.root() / "tour");
        EXPECT_EQ(tour.run(shard, kTourShards), 0);
        for (const auto& failure : tour.failures()) ADD_FAILURE() << failure;
        EXPECT_GT(tour.pictures().size(), 11u);
    }
    static constexpr std::size_t kTourShards = 4;
    TempSandbox sandbox;
    FixtureServer server;
    std::map<std::string, ImagePtr> read_;
};

class HeadlessTourShard1Test : public HeadlessTourTest {};
class HeadlessTourShard2Test : public HeadlessTourTest {};
class HeadlessTourShard3Test : public HeadlessTourTest {};

TEST_F(HeadlessTourTest, WritesEveryStepAndThePicturesShowTheScreens) {
    auto app = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app);
    ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
    const auto folder = sandbox.root() / "tour";
    HeadlessTour tour(app->window, folder);
    EXPECT_EQ(tour.run(0, kTourShards), 0);
    for (const auto& failure : tour.failures()) ADD_FAILURE() << failure;

    const char* names[] = {"01-splash",   "02-guide-1",   "03-guide-2",       "04-guide-3",
                           "05-guide-4",  "06-guide-fade", "07-tab-home",     "08-tab-diary",
                           "09-tab-community", "10-tab-mine", "11-tab-home-again"};
    // The app frame's steps come first; the screens' scenes follow.
    ASSERT_GE(tour.pictures().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(tour.pictures()[i], folder / (std::string(names[i]) + ".png"));
        auto image = Image::fromFile(tour.pictures()[i], 2);
        ASSERT_TRUE(image) << names[i];
        EXPECT_EQ(image->bitmap().width(), 640);
        EXPECT_EQ(image->bitmap().height(), 1136);
    }
    auto pic = [&](const char* name) { return folder / (std::string(name) + ".png"); };
    // The splash: the logo's pink letters in place below the emblem.
    bool logoInk = false;
    for (double x = 125; x < 195 && !logoInk; x += 0.5) logoInk = near(at(pic("01-splash"), x, 509), 0xfb, 0x7c, 0x6b, 40);
    EXPECT_TRUE(logoInk) << "no logo at y 498-520";
    // Guide page 4: the enter button's white face with its blue border, 211 x 40, 100 above the bottom.
    EXPECT_TRUE(near(at(pic("05-guide-4"), 160, 488), 255, 255, 255, 6));
    EXPECT_TRUE(near(at(pic("05-guide-4"), 54.9, 488), 0x9a, 0xca, 0xff, 40));
    // The main frame: the tab bar's light backdrop along the bottom; the selected tab's title pink.
    for (const char* name : {"07-tab-home", "08-tab-diary", "09-tab-community", "10-tab-mine"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(near(at(pic(name), 2, 566), 239, 239, 239, 10));
    }
    auto pinkIn = [&](const char* name, double left) {
        for (double x = left + 4; x < left + 76; x += 0.5)
            for (double y = 520; y < 566; y += 0.5)
                if (near(at(pic(name), x, y), 0xfb, 0x7c, 0x6b, 30)) return true;
        return false;
    };
    EXPECT_TRUE(pinkIn("07-tab-home", 0));
    EXPECT_FALSE(pinkIn("07-tab-home", 80));
    EXPECT_TRUE(pinkIn("08-tab-diary", 80));
    EXPECT_TRUE(pinkIn("10-tab-mine", 240));
    EXPECT_FALSE(pinkIn("10-tab-mine", 0));
}

TEST_F(HeadlessTourShard1Test, ScenesRunAndWriteTheirPictures) { runShard(1); }
TEST_F(HeadlessTourShard2Test, ScenesRunAndWriteTheirPictures) { runShard(2); }
TEST_F(HeadlessTourShard3Test, ScenesRunAndWriteTheirPictures) { runShard(3); }

// The record-sending scene signs a user in to find her newest diary. A server that signs her in
// but shows no diary of hers (none, a failure, a list that makes no sense) must not leave the
// scenes after it signed in: the composer's button would cover the tab bar they tap.
TEST_F(HeadlessTourTest, TheRecordSendingSceneEndsSignedOutWhateverTheServerSaid) {
    const std::string user = nlohmann::json{{"code", 0}, {"obj", completeUser()}}.dump();
    struct Case {
        const char* name;
        std::optional<FixtureReply> diaries;  // of her diaries; nothing: not found
    };
    const Case cases[] = {
        {"no such list", std::nullopt},
        {"an empty list", FixtureReply::json(R"({"code":0,"obj":{"listData":[]}})")},
        {"a failure", FixtureReply::json(R"({"code":500,"msg":"x"})")},
        {"a list of nonsense", FixtureReply::json(R"({"code":0,"obj":{"listData":[7,"x",null]}})")},
    };
    auto app = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app);
    ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
    HeadlessTour tour(app->window, sandbox.root() / "tour");
    server.on("POST", "/api/user/login", FixtureReply::json(user));
    // Her diaries are asked for only once she is signed in and kept.
    auto diaryLists = [&] {
        std::size_t count = 0;
        for (const auto& request : server.requests())
            if (request.method == "GET" && request.path.rfind("/api/my/beautify/", 0) == 0) ++count;
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.diaries) server.onPrefix("GET", "/api/my/beautify/", *c.diaries);
        const std::size_t signIns = server.requestsTo("/api/user/login").size(), lists = diaryLists();
        recordSendingTour(tour);
        EXPECT_EQ(server.requestsTo("/api/user/login").size(), signIns + 1) << "signed in";
        EXPECT_EQ(diaryLists(), lists + 1) << "signed in and asked for her diaries";
        EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser(), nullptr);
        tour.backToHome();
    }
}

TEST_F(HeadlessTourTest, AFolderThatCannotBeWrittenFailsTheTour) {
    auto app = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app);
    ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
    const auto blocker = sandbox.root() / "file";
    std::ofstream(blocker) << "x";
    HeadlessTour tour(app->window, blocker / "tour");
    // A shard number no scene has: the frame's own pictures already fail.
    EXPECT_NE(tour.run(kTourShards, kTourShards), 0);
    EXPECT_FALSE(tour.failures().empty());
}

}  // namespace
}  // namespace qvs::test
