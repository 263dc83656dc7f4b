/*
 * Checks the key-value store behind UserDefaults by setting values through the shared instance and
 * reading them back from JSON files in a temporary sandbox. GoogleTest builds a new fixture, and
 * so a new sandbox, for each test. The calls to reload() sit between writing and checking, so that
 * the checks that follow depend on what reached the disk.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;
using qvs::UserDefaults;

namespace {

// The order of the members matters: temp is built first, so temp.root() is ready when file is
// initialised, and it is destroyed last. The defaults member only refers to the object that
// standard() returns, so the tests are kept apart by the sandbox and not by a new store.
struct UserDefaultsTest : ::testing::Test {
    qvs::test::TempSandbox temp;
    UserDefaults& defaults = UserDefaults::standard();
    fs::path file = temp.root() / "Library/Preferences/com.quvessa.app.json";

    // The names are sorted because directory_iterator promises no order. A missing directory gives
    // an empty list; without that check the iterator's constructor would throw.
    std::vector<std::string> preferenceFiles() const
    {
        std::vector<std::string> names;
        if (!fs::exists(temp.root() / "Library/Preferences"))
            return names;
        for (auto& entry : fs::directory_iterator(temp.root() / "Library/Preferences"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(UserDefaultsTest, ValuesSurviveAReadFromDiskWithTheirKinds)
{
    defaults.setBool("QVSPAGEGUIDEKEY", true);
    defaults.setInteger("count", 3);
    defaults.setDouble("QVSMAINTABTIME", 1400000000.5);
    defaults.setString("share_type", "22");
    defaults.setObject("nothing", nullptr);
    defaults.setObject("dict", json{{"a", json::array({1, "x"})}});
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(preferenceFiles(), std::vector<std::string>{"com.quvessa.app.json"});  // no temporary files left

    // From here on the values come from the file. Kinds are checked as well as numbers, since 3
    // read back as 3.0 would still compare equal.
    defaults.reload();
    EXPECT_EQ(defaults.objectForKey("QVSPAGEGUIDEKEY"), json(true));
    EXPECT_TRUE(defaults.objectForKey("count")->is_number_integer());
    EXPECT_EQ(defaults.integerForKey("count"), 3);
    EXPECT_TRUE(defaults.objectForKey("QVSMAINTABTIME")->is_number_float());
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("QVSMAINTABTIME"), 1400000000.5);
    EXPECT_EQ(defaults.stringForKey("share_type"), "22");
    // The text "22" is stored as a string and converted only when an integer is asked for.
    EXPECT_EQ(defaults.integerForKey("share_type"), 22);
    EXPECT_EQ(defaults.objectForKey("dict"), (json{{"a", json::array({1, "x"})}}));
    // Missing and null stay apart.
    ASSERT_TRUE(defaults.objectForKey("nothing"));
    EXPECT_TRUE(defaults.objectForKey("nothing")->is_null());
    EXPECT_FALSE(defaults.objectForKey("missing"));
    EXPECT_EQ(defaults.stringForKey("missing"), "");
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.boolForKey("missing"));
    // A dictionary has no numeric reading, so the getter falls back to 0 as it does for a missing
    // key.
    EXPECT_EQ(defaults.doubleForKey("dict"), 0);

    defaults.removeObjectForKey("count");
    // If the removal had stayed in memory, this would bring count back.
    defaults.reload();
    EXPECT_FALSE(defaults.objectForKey("count"));
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, KeysKeepTheOrderTheyWereFirstSetIn)
{
    for (const char* key : {"zeta", "alpha", "mid"})
        defaults.setInteger(key, 1);
    defaults.setInteger("zeta", 2);  // a new value keeps its place
    defaults.removeObjectForKey("alpha");
    defaults.setInteger("alpha", 3);  // a removed key comes back last
    // Removing alpha from zeta, alpha, mid and setting it again gives zeta, mid, alpha. A store
    // that sorted its keys would give alpha, mid, zeta.
    const std::vector<std::string> expected{"zeta", "mid", "alpha"};
    EXPECT_EQ(defaults.keys(), expected);
    // The file has to hold the order too, not just the object in memory.
    defaults.reload();
    EXPECT_EQ(defaults.keys(), expected);
}

TEST_F(UserDefaultsTest, CorruptFilesReadAsEmpty)
{
    // Cut-off JSON, an array, a string, an empty file, bytes that are not UTF-8, and null: either
    // no JSON at all or JSON whose top level is not an object.
    const char* bodies[] = {"{\"a\": 1,", "[1, 2, 3]", "\"text\"", "", "\xff\xfe garbage", "null"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // Nothing has been stored yet on the first round, so the directory may not be there. The
        // file is then written without going through the store, which must pick it up on reload().
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(qvs::writeFileAtomically(file, body));
        defaults.reload();
        EXPECT_TRUE(defaults.keys().empty());
        EXPECT_EQ(defaults.integerForKey("a"), 0);
        defaults.setInteger("a", 5);  // the next write replaces the bad file
        defaults.reload();
        EXPECT_EQ(defaults.integerForKey("a"), 5);
    }
}

TEST_F(UserDefaultsTest, BadTextDoesNotLoseTheFile)
{
    defaults.setString("good", "好");
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue. By default nlohmann's dump()
    // throws on such text, which would cost the good key as well as this one.
    defaults.setString("bad", "\xc3\x28");
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("good"), "好");
    // Only the key's presence is checked; what its text turns into is left open.
    EXPECT_TRUE(defaults.objectForKey("bad"));
}

TEST_F(UserDefaultsTest, PersistentDomains)
{
    const std::string name = "com.quvessa.app.QVSCacheManager";
    EXPECT_FALSE(defaults.persistentDomainForName(name));
    defaults.setPersistentDomain(json{{"row1", 50}, {"row2", "#&@"}}, name);
    defaults.setPersistentDomain(json::array({1}), name);  // not a dictionary: ignored
    defaults.reload();
    EXPECT_EQ(defaults.persistentDomainForName(name), (json{{"row1", 50}, {"row2", "#&@"}}));
    EXPECT_TRUE(fs::exists(temp.root() / "Library/Preferences" / (name + ".json")));

    defaults.setPersistentDomain(json::object(), name);
    EXPECT_EQ(defaults.persistentDomainForName(name), json::object());  // empty, yet there

    defaults.removePersistentDomainForName(name);
    EXPECT_FALSE(defaults.persistentDomainForName(name));
    defaults.reload();
    EXPECT_FALSE(defaults.persistentDomainForName(name));
    EXPECT_FALSE(fs::exists(temp.root() / "Library/Preferences" / (name + ".json")));
}

TEST_F(UserDefaultsTest, TheOwnDomainIsTheStandardValues)
{
    defaults.setInteger("x", 1);
    EXPECT_EQ(defaults.persistentDomainForName("com.quvessa.app"), (json{{"x", 1}}));
    // Replaces the whole domain rather than merging into it, so x is gone afterwards. The plain
    // getters must see the change at once, without a reload.
    defaults.setPersistentDomain(json{{"y", 2}}, "com.quvessa.app");
    EXPECT_FALSE(defaults.objectForKey("x"));
    EXPECT_EQ(defaults.integerForKey("y"), 2);
}

TEST_F(UserDefaultsTest, DomainNamesThatAreNotFileNamesHaveNoDomain)
{
    // Joined to the preferences path, "../escape" would land at Library/escape.json, which is why
    // that file is looked for below.
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        SCOPED_TRACE(name);
        defaults.setPersistentDomain(json{{"k", 1}}, name);
        EXPECT_FALSE(defaults.persistentDomainForName(name));
    }
    EXPECT_FALSE(fs::exists(temp.root() / "Library/escape.json"));
    EXPECT_TRUE(preferenceFiles().empty());
}

TEST_F(UserDefaultsTest, EachSandboxHasItsOwnDefaults)
{
    defaults.setString("who", "first");
    {
        // The same object has to follow the sandbox in force without a reload() call. When other
        // leaves its scope, the first sandbox's value must be back, untouched by "second".
        qvs::test::TempSandbox other;
        EXPECT_FALSE(defaults.objectForKey("who"));
        defaults.setString("who", "second");
    }
    EXPECT_EQ(defaults.stringForKey("who"), "first");
}
