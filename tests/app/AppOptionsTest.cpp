// The app's command line: flags, their values, and what applying them changes.

#include <gtest/gtest.h>

#include <fstream>

#include "app/AppOptions.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TempSandbox.h"

namespace {

// Runs parse() alone, row by row: an accepted row is compared on three fields, a refused one must
// leave a message in error.
TEST(AppOptionsTest, ParsesFlagsAndRefusesBadOnes) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        bool headless;
        std::string tour;
        // Defaulted so that rows without --tour-checks can leave it out; refused rows give only
        // args and ok, as the loop skips the other fields for them.
        bool checks = false;
    };
    const Case cases[] = {
        {{}, true, false, ""},
        {{"--headless"}, true, true, ""},
        {{"--tour", "/tmp/t"}, true, true, "/tmp/t"},  // a tour is headless
        {{"--api-host", "http://127.0.0.1:5000", "--zoom", "1.5"}, true, false, ""},
        {{"--tour", "/tmp/t", "--tour-checks"}, true, true, "/tmp/t", true},
        {{"--tour-checks"}, false},  // checks of what? no tour runs
        {{"--tour"}, false},
        {{"--tour", ""}, false},
        {{"--zoom", "big"}, false},
        {{"--zoom", "-1"}, false},
        {{"--fresh"}, false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        std::string error;
        auto options = AppOptions::parse(c.args, &error);
        // Must be fatal: the lines below dereference options, which is empty for a refused command
        // line.
        ASSERT_EQ(options.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->headless, c.headless);
        EXPECT_EQ(options->tourDir, c.tour);
        EXPECT_EQ(options->tourChecks, c.checks);
    }
}

TEST(AppOptionsTest, HostsAndSettingsFileOverrideTheSettingsForTheRun) {
    qvs::test::TempSandbox sandbox;
    auto& settings = qvs::Settings::shared();
    const auto file = sandbox.root() / "run.json";
    // The temporary stream closes at the end of this statement, so the JSON is on disk before
    // apply() reads it.
    std::ofstream(file) << R"({"apiHost": "http://127.0.0.1:7001", "picHost": "http://127.0.0.1:7002"})";

    std::string error;
    // picHost comes from both sources, 7002 in the file and 7003 by flag; apiHost only from the
    // file, so 7001 shows the file was read.
    auto options = AppOptions::parse({"--settings", file.string(), "--pic-host", "http://127.0.0.1:7003"}, &error);
    ASSERT_TRUE(options);
    ASSERT_TRUE(options->apply(&error)) << error;
    EXPECT_EQ(settings.string("apiHost"), "http://127.0.0.1:7001");
    EXPECT_EQ(settings.string("picHost"), "http://127.0.0.1:7003");  // the flag wins over the file

    // parse() accepts a path that does not exist; the failure comes from apply(), with the file's
    // name in the message.
    auto missing = AppOptions::parse({"--settings", (sandbox.root() / "none.json").string()}, &error);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->apply(&error));
    EXPECT_NE(error.find("none.json"), std::string::npos);
    // The settings are shared by the whole process, so the hosts applied here would otherwise
    // carry over into later tests.
    settings.resetForTesting();
}

}  // namespace
