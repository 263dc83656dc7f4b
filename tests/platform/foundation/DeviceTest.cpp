/*
 * Checks the simulated device: its default model, system and screen, identifiers supplied by
 * registered functions, and file attributes with the backup mark. The device is one shared object
 * whose settings outlast a test, so the fixture resets it after each. The attribute test works on
 * real files and is skipped where the file system does not support them.
 */
#include "platform/foundation/Device.h"

#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/xattr.h>

namespace fs = std::filesystem;
using qvs::Device;

namespace {

struct DeviceTest : ::testing::Test {
    Device& device = Device::current();
    void TearDown() override { device.resetForTesting(); }
};

}  // namespace

TEST_F(DeviceTest, DefaultsAreAnIPhoneOnSystemSeven)
{
    EXPECT_EQ(device.model(), "iPhone");
    EXPECT_EQ(device.systemName(), "iPhone OS");
    EXPECT_EQ(device.systemVersion(), "7.0");
    EXPECT_EQ(device.screenSize(), (qvs::Size{320, 568}));
    EXPECT_EQ(device.screenScale(), 2);
    EXPECT_EQ(device.screenMode(), (qvs::Size{640, 1136}));
}

// Until a mode is set it is the screen size times the scale: 320 x 480 gives 640 x 960 at scale 2
// and 320 x 480 at scale 1.
TEST_F(DeviceTest, ScreenModeFollowsTheScreenUntilSet)
{
    device.setScreenSize({320, 480});
    EXPECT_EQ(device.screenMode(), (qvs::Size{640, 960}));
    device.setScreenScale(1);
    EXPECT_EQ(device.screenMode(), (qvs::Size{320, 480}));
    device.setScreenMode(qvs::Size{1136, 640});
    EXPECT_EQ(device.screenMode(), (qvs::Size{1136, 640}));
    // Setting no value does not return to the computed mode; the device then has no screen mode at
    // all.
    device.setScreenMode(std::nullopt);
    EXPECT_FALSE(device.screenMode());
    device.setSystemVersion("5.0.1");
    device.setModel("iPad");
    EXPECT_EQ(device.systemVersion(), "5.0.1");
    EXPECT_EQ(device.model(), "iPad");
}

TEST_F(DeviceTest, IdentifiersComeFromRegisteredProviders)
{
    EXPECT_FALSE(device.identifier("OpenUDID"));
    device.registerIdentifierProvider("OpenUDID", [] { return std::string("0123abcd"); });
    EXPECT_EQ(device.identifier("OpenUDID"), "0123abcd");
    // Identifier names are matched with their case.
    EXPECT_FALSE(device.identifier("openudid"));
    device.unregisterIdentifierProvider("OpenUDID");
    EXPECT_FALSE(device.identifier("OpenUDID"));
}

TEST_F(DeviceTest, ExtendedAttributesAndTheBackupMark)
{
    qvs::test::TempSandbox temp;
    fs::path file = temp.root() / "live.json";
    std::ofstream(file) << "{}";
    fs::path folder = temp.root() / "live";
    fs::create_directory(folder);

    // A namespace-less name goes into "user.".
    if (!Device::setExtendedAttribute(file, "com.apple.MobileBackup", std::string(1, '\1')))
        GTEST_SKIP() << "this file system refuses user extended attributes";
    // Asks the system directly, so the name and the single byte are checked without Device's own
    // reading. The value starts at 0 so that a 1 can only come from the file.
    char value = 0;
    EXPECT_EQ(::getxattr(file.c_str(), "user.com.apple.MobileBackup", &value, 1), 1);
    EXPECT_EQ(value, 1);

    // The file already carries the attribute written above, yet it must not count as excluded:
    // that attribute with this value is not the mark.
    for (const fs::path& path : {file, folder}) {
        EXPECT_FALSE(Device::isExcludedFromBackup(path));
        EXPECT_TRUE(Device::setExcludedFromBackup(path));
        EXPECT_TRUE(Device::isExcludedFromBackup(path));
        EXPECT_TRUE(Device::setExcludedFromBackup(path, false));
        // Clearing a mark that is already gone succeeds, so callers need not look first.
        EXPECT_TRUE(Device::setExcludedFromBackup(path, false));
        EXPECT_FALSE(Device::isExcludedFromBackup(path));
    }
    fs::path missing = temp.root() / "missing";
    EXPECT_FALSE(Device::setExtendedAttribute(missing, "x", "1"));
    EXPECT_FALSE(Device::setExcludedFromBackup(missing));
    // On a missing path even clearing fails, unlike on an existing path without a mark.
    EXPECT_FALSE(Device::setExcludedFromBackup(missing, false));
    EXPECT_FALSE(Device::isExcludedFromBackup(missing));
    EXPECT_FALSE(fs::exists(missing));
}
