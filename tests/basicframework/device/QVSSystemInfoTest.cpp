/*
 * Checks the answers QVSSystemInfo derives from the process-wide Device and Bundle, and the user
 * agent QVSNetworkManager builds from the same state. Each fixture test puts a version, model,
 * screen or Info.json in place, asks, and leaves the fixture to reset the shared objects. The
 * version decides most of the branching, including how a file is kept out of backups. The last
 * test stands apart: it has no fixture and follows calls on the summary factory through to the
 * statistics singleton.
 */
#include "basicframework/device/QVSSystemInfo.h"

#include <filesystem>
#include <fstream>

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include "basicframework/device/QVSSummaryFactory.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/sdk/StatisticsSDK.h"
#include "tests/support/TempSandbox.h"

namespace {

struct SystemInfoTest : ::testing::Test {
    void SetUp() override { qvs::Device::current().resetForTesting(); }
    void TearDown() override {
        qvs::Device::current().resetForTesting();
        // Runs before the sandbox member is destroyed, so the bundle never points into a deleted
        // directory.
        qvs::Bundle::main().setResourcePath({});
    }
    qvs::Device& device = qvs::Device::current();
    qvs::test::TempSandbox sandbox;
};

}  // namespace

TEST_F(SystemInfoTest, UserAgentHasThreeFieldsAndATrailingSeparator) {
    EXPECT_FALSE(QVSSystemInfo::deviceUUID().has_value());
    // With no provider the identifier field is empty but its separator stays, so the text begins
    // with "@==@".
    EXPECT_EQ(QVSNetworkManager::userAgent(), "@==@iPhone@==@iPhone OS 7.0@==@");
    device.registerIdentifierProvider(QVSSystemInfo::kDeviceIdentifierComponent, [] { return "ID-1"; });
    device.setSystemVersion("6.1.3");
    EXPECT_EQ(QVSNetworkManager::userAgent(), "ID-1@==@iPhone@==@iPhone OS 6.1.3@==@");
}

TEST_F(SystemInfoTest, VersionQuestions) {
    struct Case { const char* version; int leading; bool dt; bool is5_0; bool is7; };
    // As text "8.0" sorts after "7.0" and passes isSupportDT, while "10.2" fails on its first
    // character, '1' < '7'. isOSVersion_7 holds for 7 alone, not for later versions.
    for (auto c : {Case{"7.0", 7, true, false, true}, Case{"6.1.3", 6, false, false, false},
                   Case{"5.0.1", 5, false, true, false}, Case{"10.2", 10, false, false, false},
                   Case{"8.0", 8, true, false, false}}) {
        SCOPED_TRACE(c.version);
        device.setSystemVersion(c.version);
        EXPECT_EQ(QVSSystemInfo::SystemVerson(), c.leading);
        EXPECT_EQ(QVSSystemInfo::isSupportDT(), c.dt);  // compared as text: "10.2" < "7.0"
        EXPECT_EQ(QVSSystemInfo::isOSVersion_5_0(), c.is5_0);
        EXPECT_EQ(QVSSystemInfo::isOSVersion_7(), c.is7);
    }
}

TEST_F(SystemInfoTest, ScreenSizesMatchInEitherOrientation) {
    EXPECT_TRUE(QVSSystemInfo::isPhoneRetina4());  // 320 x 568 at scale 2
    // The same screen turned: 320 x 568 at scale 2 is 640 x 1136 pixels, given here with width and
    // height swapped.
    device.setScreenMode(qvs::Size{1136, 640});
    EXPECT_TRUE(QVSSystemInfo::isPhoneRetina4());
    EXPECT_TRUE(QVSSystemInfo::isPhone());
    EXPECT_FALSE(QVSSystemInfo::isPad());
    device.setScreenMode(std::nullopt);
    EXPECT_FALSE(QVSSystemInfo::isPhone());
}

TEST_F(SystemInfoTest, ModelQuestionsIgnoreCase) {
    // An iPod touch counts as a phone, not a pad.
    device.setModel("IPOD touch");
    EXPECT_TRUE(QVSSystemInfo::isDevicePhone());
    EXPECT_FALSE(QVSSystemInfo::isDevicePad());
    device.setModel("ipad");
    EXPECT_TRUE(QVSSystemInfo::isDevicePad());
}

TEST_F(SystemInfoTest, BackupMarkDependsOnTheSystemVersion) {
    auto file = sandbox.root() / "live.json";
    std::ofstream(file) << "[]";
    struct Case { const char* version; bool answer; bool attribute; bool mark; };
    // Three outcomes by version: 5.0.1 gets the extended attribute, 5.1 up to 7.1.2 get the
    // system's exclusion mark, and 8.0 gets neither and answers false.
    for (auto c : {Case{"5.0.1", true, true, false}, Case{"5.1", true, false, true}, Case{"6.1.3", true, false, true},
                   Case{"7.1.2", true, false, true}, Case{"8.0", false, false, false}}) {
        SCOPED_TRACE(c.version);
        // All cases share one file, so both marks are cleared first; otherwise the attribute
        // written for 5.0.1 would still be found in the 5.1 case.
        removexattr(file.c_str(), "user.com.apple.MobileBackup");
        qvs::Device::setExcludedFromBackup(file, false);
        device.setSystemVersion(c.version);
        EXPECT_EQ(QVSSystemInfo::addSkipBackupAttributeToItemAtPath(file.string()), c.answer);
        char byte = 0;
        // getxattr returns the value's length, so this holds only for a value of exactly one byte
        // equal to 1; a missing or longer one gives -1.
        bool hasAttribute = getxattr(file.c_str(), "user.com.apple.MobileBackup", &byte, 1) == 1 && byte == 1;
        EXPECT_EQ(hasAttribute, c.attribute);
        EXPECT_EQ(qvs::Device::isExcludedFromBackup(file), c.mark);
    }
    device.setSystemVersion("7.0");
    // Version 7.0 would normally succeed, so the false answer comes from the missing file.
    EXPECT_FALSE(QVSSystemInfo::addSkipBackupAttributeToItemAtPath((sandbox.root() / "missing").string()));
    EXPECT_TRUE(QVSSystemInfo::addSkipBackupAttributeToItemAtURL("file://" + file.string()));
}

TEST_F(SystemInfoTest, AppVersionFallsBackToTheShortVersion) {
    auto resources = sandbox.root() / "bundle";
    std::filesystem::create_directories(resources);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the bundle is pointed at it. The build version is present but empty, which counts as
    // absent.
    std::ofstream(resources / "Info.json") << R"({"CFBundleVersion":"","CFBundleShortVersionString":"1.2.0"})";
    qvs::Bundle::main().setResourcePath(resources);
    EXPECT_EQ(QVSSystemInfo::appVersion(), "1.2.0");
    std::ofstream(resources / "Info.json") << R"({"CFBundleVersion":"118","CFBundleShortVersionString":"1.2.0"})";
    qvs::Bundle::main().setResourcePath(resources);
    EXPECT_EQ(QVSSystemInfo::appVersion(), "118");
}

TEST(SummaryFactory, StartsTheStatisticsServiceWithKeyAndChannel) {
    auto& sdk = qvs::StatisticsSDK::defaultInstance();
    auto& factory = QVSSummaryFactory::defaultFactory();
    // Checked before registeWithAppKey: both must already hold once the factory has been obtained.
    EXPECT_TRUE(sdk.exceptionLoggingEnabled());
    EXPECT_EQ(sdk.channel(), "distribution enterprise");
    factory.registeWithAppKey("5f3a9c81e2");
    factory.viewStartWithName("首页");
    factory.viewEndWithName("首页");
    EXPECT_TRUE(sdk.started());
    EXPECT_EQ(sdk.appKey(), "5f3a9c81e2");
    // The two page calls are events 1 and 2, so one event comes before them. The exact count also
    // requires that nothing earlier in the process has logged to this singleton.
    ASSERT_EQ(sdk.events().size(), 3u);
    EXPECT_EQ(sdk.events()[1].kind, "pageBegin");
    EXPECT_EQ(sdk.events()[2].value, "首页");
}
