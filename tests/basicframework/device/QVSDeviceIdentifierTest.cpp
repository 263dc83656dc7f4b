// The per-installation identifier: made once, kept in the credential store, the same for
// every read and every launch of one installation, different for another installation.

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "basicframework/device/QVSDeviceIdentifier.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Device.h"
#include "tests/support/TempSandbox.h"

namespace {

// "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX", upper-case hexadecimal, Y one of 8, 9, A, B.
bool isVersion4UUID(const std::string& id) {
    // The length is tested first, so indexes 14 and 19 exist when they are read. Index 14 opens
    // the third group (8 + 1 + 4 + 1) and 19 the fourth.
    if (id.size() != 36 || id[14] != '4' || std::string("89AB").find(id[19]) == std::string::npos) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = id[i];
        // The cast matters because isdigit is undefined for a negative char. Lower-case a to f is
        // refused.
        if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

class DeviceIdentifierTest : public ::testing::Test {
protected:
    // The device is one object for the whole process, so a component registered by one test would
    // otherwise still answer in the next and break the test that expects no identifier.
    void SetUp() override { qvs::Device::current().resetForTesting(); }
    void TearDown() override { qvs::Device::current().resetForTesting(); }
};

TEST_F(DeviceIdentifierTest, WithoutTheComponentThereIsNoIdentifier) {
    qvs::test::TempSandbox sandbox;
    EXPECT_FALSE(QVSSystemInfo::deviceUUID());
}

TEST_F(DeviceIdentifierTest, MadeOnceAndKeptInTheCredentialStore) {
    std::string first;
    {
        // This sandbox ends with the block, before the second one opens, so the two stand for two
        // installations. The component stays registered across both.
        qvs::test::TempSandbox sandbox;
        QVSDeviceIdentifier::registerComponent();
        QVSDeviceIdentifier::registerComponent();  // again: nothing changes
        auto id = QVSSystemInfo::deviceUUID();
        ASSERT_TRUE(id);
        EXPECT_TRUE(isVersion4UUID(*id)) << *id;
        EXPECT_EQ(QVSSystemInfo::deviceUUID(), id);
        EXPECT_EQ(qvs::CredentialStore::shared().get(QVSDeviceIdentifier::kCredentialName), id);
        // A later launch of the same installation reads the stored one.
        qvs::CredentialStore::shared().reload();
        EXPECT_EQ(QVSSystemInfo::deviceUUID(), id);
        first = *id;
    }
    qvs::test::TempSandbox other;
    auto second = QVSSystemInfo::deviceUUID();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, first) << "another installation has its own";
}

TEST_F(DeviceIdentifierTest, ADamagedStoredValueIsReplaced) {
    qvs::test::TempSandbox sandbox;
    for (const char* stored : {"", "not-an-id", "00000000-0000-0000-0000-00000000000G"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(qvs::CredentialStore::shared().set(QVSDeviceIdentifier::kCredentialName, stored));
        // Called directly, with no component registered: the check and the replacement of a stored
        // value do not depend on the device's provider.
        const std::string id = QVSDeviceIdentifier::identifier();
        EXPECT_EQ(id.size(), 36u);
        // The replacement has to be written back as well as returned, or the next read would make
        // yet another one.
        EXPECT_EQ(qvs::CredentialStore::shared().get(QVSDeviceIdentifier::kCredentialName), id);
    }
}

TEST_F(DeviceIdentifierTest, UUIDsDiffer) {
    std::set<std::string> seen;
    // A set drops duplicates, so a size of 100 means no two of the 100 were equal.
    for (int i = 0; i < 100; ++i) seen.insert(QVSDeviceIdentifier::makeUUID());
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
