// The image cache as the app sees it once registered: the settings screen's size text and
// clearing through QVSSandbox, and logout emptying its memory only.

#include <gtest/gtest.h>

#include <string>

#include "UI/frame/QVSImageCacheRegistration.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/net/ImageCache.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace {

// Checks the hooks that connect the shared image cache to the settings screen and to logout. Each
// test registers the hooks, stores pictures in the process-wide cache, then acts through
// QVSSandbox or QVSUserBiz and looks at the cache itself for the effect. TearDown takes the hooks
// off again, since they outlive a single test.
class QVSImageCacheRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { QVSRegisterImageCache(); }
    void TearDown() override {
        QVSSandbox::resetForTesting();
        QVSUserBiz::setImageMemoryCacheClearer(nullptr);
    }

    void store(const std::string& url, std::size_t bytesOnDisk) {
        cache.storeImage(picture, std::string(bytesOnDisk, 'x'), url);
        // The bytes reach the disk in the background, so the size read next is settled only after
        // this wait.
        cache.waitForDiskWork();
    }

    qvs::test::TempSandbox sandbox;
    qvs::ImageCache& cache = qvs::ImageCache::shared();
    qvs::ImagePtr picture = qvs::Image::make(qvs::Bitmap::create(4, 4, qvs::PixelFormat::RGB));
};

TEST_F(QVSImageCacheRegistrationTest, SettingsScreenSeesTheDiskSizeAndClearsBothCaches) {
    EXPECT_EQ(QVSSandbox::getDiskCacheSize(), "0B");
    store("http://pic.example.com/a.jpg", 1000);
    store("http://pic.example.com/b.jpg", 25);
    // 1000 + 25 = 1025 bytes, one more than 1024, is shown as a whole "1KB" without a fraction.
    EXPECT_EQ(QVSSandbox::getDiskCacheSize(), "1KB");

    bool called = false;
    // The flag becomes true only if the callback runs on the main loop's thread; a callback
    // elsewhere leaves it false and the pump below fails.
    QVSSandbox::clearDiskCache([&] { called = qvs::RunLoop::main().isLoopThread(); });
    EXPECT_EQ(cache.memoryCount(), 0u) << "memory goes at once";
    ASSERT_TRUE(qvs::test::pumpUntilSet(called));
    EXPECT_EQ(QVSSandbox::getDiskCacheSize(), "0B");
    EXPECT_FALSE(cache.diskImageExists("http://pic.example.com/a.jpg"));
}

TEST_F(QVSImageCacheRegistrationTest, LogoutEmptiesTheMemoryCacheAndKeepsTheDisk) {
    store("http://pic.example.com/a.jpg", 2048);
    ASSERT_EQ(cache.memoryCount(), 1u);
    QVSUserBiz::shareInstance().loginOut();
    EXPECT_EQ(cache.memoryCount(), 0u);
    EXPECT_TRUE(cache.diskImageExists("http://pic.example.com/a.jpg"));
    EXPECT_EQ(QVSSandbox::getDiskCacheSize(), "2KB");
}

}  // namespace
