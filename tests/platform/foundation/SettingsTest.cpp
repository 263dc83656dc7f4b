/*
 * Tests settings that are layered from several sources: the values shipped with the package, then
 * the file named by QVS_SETTINGS, then loaded override files, then values set in code, each
 * winning over those before it. All tests share one Settings object, so the fixture clears the
 * environment and resets it after each test.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/AtomicFile.h"
#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <algorithm>

using qvs::Settings;

namespace {

struct SettingsTest : ::testing::Test {
    // The variable has to go before the reset, because the reset reads the file it names again.
    void TearDown() override
    {
        ::unsetenv("QVS_SETTINGS");
        Settings::shared().resetForTesting();
    }
};

}  // namespace

TEST_F(SettingsTest, PackageValues)
{
    Settings& settings = Settings::shared();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(settings.string("apiHost").rfind("http://", 0), 0u);
    EXPECT_EQ(settings.string("picHost").rfind("http://", 0), 0u);
    const std::string key = settings.string("statisticsAppKey");
    EXPECT_EQ(key.size(), 10u);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }));
    EXPECT_EQ(settings.string("noSuchKey"), "");
    EXPECT_TRUE(settings.value("noSuchKey").is_null());
}

TEST_F(SettingsTest, LaterSourcesWin)
{
    qvs::test::TempSandbox temp;
    auto file = temp.root() / "env.json";
    ASSERT_TRUE(qvs::writeFileAtomically(file, R"({"apiHost": "http://127.0.0.1:8080", "port": 8080})"));
    ::setenv("QVS_SETTINGS", file.c_str(), 1);
    Settings& settings = Settings::shared();
    settings.resetForTesting();
    EXPECT_EQ(settings.string("apiHost"), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.string("picHost"), "http://pic.quvessa.cn");  // kept from the package
    EXPECT_EQ(settings.value("port"), 8080);
    EXPECT_EQ(settings.string("port"), "");  // not a text

    auto flags = temp.root() / "flags.json";
    ASSERT_TRUE(qvs::writeFileAtomically(flags, R"({"picHost": "http://127.0.0.1:9090"})"));
    EXPECT_TRUE(settings.loadOverrides(flags.string()));
    EXPECT_EQ(settings.string("picHost"), "http://127.0.0.1:9090");

    settings.set("apiHost", "http://localhost:1");
    EXPECT_EQ(settings.string("apiHost"), "http://localhost:1");

    // The reset drops the loaded overrides and the value set in code but keeps the environment
    // file's layer, so apiHost returns to port 8080 and picHost to the package value.
    settings.resetForTesting();
    EXPECT_EQ(settings.string("apiHost"), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.string("picHost"), "http://pic.quvessa.cn");
}

TEST_F(SettingsTest, BadOverrideFilesChangeNothing)
{
    qvs::test::TempSandbox temp;
    Settings& settings = Settings::shared();
    const std::string before = settings.string("apiHost");
    // Truncated JSON, an array, a bare string and an empty file: valid JSON is not enough, the top
    // level must be an object. Each body is tried both as an explicit override and through the
    // environment.
    const char* bodies[] = {"{\"apiHost\": ", "[1, 2]", "\"text\"", ""};
    for (const char* body : bodies) {
        auto file = temp.root() / "bad.json";
        ASSERT_TRUE(qvs::writeFileAtomically(file, body));
        EXPECT_FALSE(settings.loadOverrides(file.string())) << body;
        ::setenv("QVS_SETTINGS", file.c_str(), 1);
        settings.resetForTesting();
        EXPECT_EQ(settings.string("apiHost"), before) << body;
    }
    EXPECT_FALSE(settings.loadOverrides((temp.root() / "missing.json").string()));
}
