// "其他设置" opened from the mine tab: the rows and the sign-out button by state, the cache
// size as the image cache holds it, clearing (once, however often tapped), the about screen
// and signing out back to the tab.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "UI/account/QVSOtherSettingsView.h"
#include "UI/basicUI/QVSAboutViewController.h"
#include "UI/frame/QVSImageCacheRegistration.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSMineMainViewCellBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/account/MineTabFixture.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

class OtherSettingsTest : public MineTabTest {
protected:
    void fillImageCache(std::size_t bytes, const std::string& url = "http://pic.example.com/a.jpg") {
        auto picture = Image::make(Bitmap::create(4, 4, PixelFormat::RGB));
        ImageCache::shared().storeImage(picture, std::string(bytes, 'x'), url);
        ImageCache::shared().waitForDiskWork();
    }
    // Every request in flight answered (the replies come in real time, the clock is the test's),
    // then the toasts of those that failed gone: nothing lies over the screen.
    void answerEveryRequest() {
        ASSERT_TRUE(pumpUntil(
            [] { return QVSNetworkManager::defaultManager().shareNetworkEngine().networkEngine->operationCount() == 0; }));
        host().advance(5);
    }
    // Opens "其他设置" from the mine tab, signed in or not.
    QVSOtherSettingsView& openSettings() {
        openMineTab();
        const long section = mine().isSignedInLayout() ? 3 : 0;
        if (section == 3) scrollMineToEnd();
        EXPECT_TRUE(cellAt(section, 1));
        if (cellAt(section, 1)) {
            EXPECT_TRUE(input().tap(*cellAt(section, 1)));
        }
        host().advance(0.6);
        auto settings = std::dynamic_pointer_cast<QVSOtherSettingsView>(topScreen());
        EXPECT_TRUE(settings);
        return *settings;
    }
    QVSMineMainViewCell* settingsCell(QVSOtherSettingsView& settings, long row) {
        return dynamic_cast<QVSMineMainViewCell*>(settings.tableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(OtherSettingsTest, SignedOutTwoRowsAndNoButton) {
    auto& settings = openSettings();
    EXPECT_EQ(settings.tableView()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(settings.loginoutButton);
    EXPECT_FALSE(host().findViewWithText("退出登录"));
    ASSERT_TRUE(settingsCell(settings, 1));
    EXPECT_EQ(settingsCell(settings, 1)->titleLabel->text(), "关于Quvessa");
    EXPECT_EQ(settingsCell(settings, 1)->titleLabel->frame().x(), 16);
    EXPECT_EQ(settingsCell(settings, 0)->capacityLabel->text(), "0B");

    ASSERT_TRUE(input().tap(*settingsCell(settings, 1)));
    host().advance(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVSAboutViewController>(topScreen()));
}

// The cache's disk worker held busy reading a picture back (its file a pipe the test writes to
// when it chooses): the settings screen still opens and shows the size meanwhile.
TEST_F(OtherSettingsTest, OpensWhileTheCacheIsBusyReadingAPictureBack) {
    fillImageCache(2 * 1024);
    const std::string held = "http://pic.example.com/held.jpg";
    const std::string pipe = ImageCache::shared().diskPathForKey(held).string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> released = false, guardFired = false;
    auto release = [&] {
        if (released.exchange(true)) return;
        int fd = ::open(pipe.c_str(), O_WRONLY);  // the reader is waiting for it
        if (fd >= 0) ::close(fd);
    };
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // A hang guard only: an opening that waits for the worker would wait this long.
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
            guardFired = true;
            release();
        }
    });
    bool answered = false;
    ImageCache::shared().queryDiskCache(held, [&](ImagePtr, ImageCacheType) { answered = true; });

    auto& settings = openSettings();
    EXPECT_FALSE(guardFired) << "the screen waited for the cache's worker";
    EXPECT_EQ(settings.cacheCapacity(), "2KB");
    EXPECT_FALSE(answered);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    guard.join();
    release();
    EXPECT_TRUE(pumpUntilSet(answered, kHangGuardSeconds));
}

TEST_F(OtherSettingsTest, TheSizeIsReadAtEachOpeningInTheSandboxFormat) {
    fillImageCache(500 * 1024, "http://pic.example.com/a.jpg");
    auto& first = openSettings();
    EXPECT_EQ(first.cacheCapacity(), "500KB");
    ASSERT_TRUE(settingsCell(first, 0));
    EXPECT_EQ(settingsCell(first, 0)->capacityLabel->text(), "500KB");
    first.goback();
    host().advance(0.6);

    fillImageCache(1548 * 1024, "http://pic.example.com/b.jpg");
    ASSERT_TRUE(input().tap(*cellAt(0, 1)));
    host().advance(0.6);
    auto again = std::dynamic_pointer_cast<QVSOtherSettingsView>(topScreen());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->cacheCapacity(), "2MB");
}

TEST_F(OtherSettingsTest, ClearingRunsOnceAndShowsAGreyZero) {
    fillImageCache(3 * 1024);
    auto& settings = openSettings();
    EXPECT_EQ(settings.cacheCapacity(), "3KB");
    // The disk's answer waits until the test has looked at the screen while clearing runs.
    std::function<void()> heldAnswer;
    QVSSandbox::setImageCache({
        [] { return ImageCache::shared().diskSize(); },
        [] { ImageCache::shared().clearMemory(); },
        [&](std::function<void()> done) {
            ImageCache::shared().clearDisk([&heldAnswer, done = std::move(done)] { heldAnswer = done; });
        },
    });
    auto* clearRow = settingsCell(settings, 0);
    ASSERT_TRUE(clearRow);
    ASSERT_TRUE(input().tap(*clearRow));
    EXPECT_TRUE(host().findViewWithText("正在清理"));
    // The screen takes no touches until the clearing is done.
    EXPECT_FALSE(settings.view()->isUserInteractionEnabled());
    ASSERT_TRUE(pumpUntil([&] { return heldAnswer != nullptr; }, kHangGuardSeconds));
    heldAnswer();
    ASSERT_TRUE(pumpUntil([&] { return settings.view()->isUserInteractionEnabled(); }, kHangGuardSeconds));
    host().settle();
    EXPECT_TRUE(host().findViewWithText("清理完成"));
    EXPECT_EQ(settings.cacheCapacity(), "0KB");
    ASSERT_TRUE(settingsCell(settings, 0));
    EXPECT_EQ(settingsCell(settings, 0)->capacityLabel->textColor(),
              ColorExtension::fromHexValue(QVSMineMainViewCell::kZeroSizeColor));
    QVSRegisterImageCache();
}

TEST_F(OtherSettingsTest, SigningOutReturnsToTheTabWhichThenShowsTheLoginHeader) {
    signIn(userRecord());
    auto& settings = openSettings();
    ASSERT_TRUE(settings.loginoutButton);
    EXPECT_EQ(settings.loginoutButton->frame().y(), 172);
    EXPECT_TRUE(host().findViewWithText("退出登录"));
    // The tab's profile refresh finds no record here; its toast goes first.
    answerEveryRequest();
    ASSERT_TRUE(input().tap(*settings.loginoutButton));
    host().advance(0.6);
    EXPECT_FALSE(QVSUserDataCenter::shareInstance().getCurrentUser());
    EXPECT_EQ(app().rootViewController->viewControllers().size(), 1u);
    EXPECT_TRUE(mine().tableView()->tableHeaderView());

    // The next opening has no button.
    ASSERT_TRUE(input().tap(*cellAt(0, 1)));
    host().advance(0.6);
    auto again = std::dynamic_pointer_cast<QVSOtherSettingsView>(topScreen());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->loginoutButton);
}

TEST_F(OtherSettingsTest, SigningOutLeavesNoUnreadCountForTheNextUser) {
    signIn(userRecord());
    server_->on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0,"obj":{"msgNum":3}})"));
    openMineTab();
    ASSERT_TRUE(pumpUntil([&] { return !app().mineTips->isHidden(); }, kHangGuardSeconds));
    host().advance(5);
    server_->on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0,"obj":{"msgNum":0}})"));

    auto& settings = openSettings();
    ASSERT_TRUE(settings.loginoutButton);
    answerEveryRequest();
    ASSERT_TRUE(input().tap(*settings.loginoutButton));
    host().advance(0.6);
    EXPECT_TRUE(app().mineTips->isHidden());

    // Another user signs in with nothing unread: neither the tab nor the row shows the old count.
    signIn(userRecord({{"userid", kUserId + 1}, {"nickname", "第二位"}}));
    tapTab(0);
    tapTab(3);
    host().settle();
    EXPECT_TRUE(app().mineTips->isHidden());
    ASSERT_TRUE(cellAt(1, 1));
    EXPECT_TRUE(cellAt(1, 1)->messageNumLabel->isHidden());
    EXPECT_EQ(mine().messageRow()->messageNum, 0);
}

}  // namespace
}  // namespace qvs::test
