/*
 * Covers where the application's data folders lie and how their root is chosen. The sandbox is a
 * single shared object, so TempSandbox moves its root for a scope and puts it back afterwards, and
 * ScopedEnv does the same for environment variables. Tests of the default root read the
 * environment without touching the shared root.
 */
#include "platform/foundation/Sandbox.h"

#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using qvs::Sandbox;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the variable changes, since the pointer from getenv may
        // not stay valid after setenv. A variable that was unset leaves old_ empty, and the
        // destructor then unsets it again.
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Held as a bare pointer, so the name must outlive the object; the callers here pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Sandbox, FoldersLieUnderTheRootAndAreMadeOnFirstUse)
{
    qvs::test::TempSandbox temp;
    Sandbox& sandbox = Sandbox::shared();
    EXPECT_EQ(sandbox.root(), temp.root());
    EXPECT_FALSE(fs::exists(temp.root() / "Documents"));

    const struct {
        const fs::path& (Sandbox::*folder)();
        const char* relative;
    } cases[] = {
        {&Sandbox::documents, "Documents"},
        {&Sandbox::library, "Library"},
        {&Sandbox::libraryPreferences, "Library/Preferences"},
        {&Sandbox::libraryCaches, "Library/Caches"},
        {&Sandbox::libraryTmp, "Library/tmp"},
    };
    for (const auto& c : cases) {
        const fs::path& path = (sandbox.*c.folder)();
        EXPECT_EQ(path, temp.root() / c.relative);
        EXPECT_TRUE(fs::is_directory(path)) << c.relative;
    }
}

TEST(Sandbox, DefaultRootFollowsEnvironment)
{
    {
        ScopedEnv dir("QVS_DATA_DIR", "/srv/qvs-data");
        EXPECT_EQ(Sandbox::defaultRoot(), fs::path("/srv/qvs-data"));
    }
    // QVS_DATA_DIR must be unset for the rest of the test, as it would win over both XDG_DATA_HOME
    // and HOME.
    ScopedEnv noDir("QVS_DATA_DIR", nullptr);
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(Sandbox::defaultRoot(), fs::path("/xdg/data/quvessa"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
        EXPECT_EQ(Sandbox::defaultRoot(), fs::path("/home/someone/.local/share/quvessa"));
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Sandbox::defaultRoot(), fs::path("/home/someone/.local/share/quvessa"));
}

TEST(Sandbox, MovingTheRootTellsObserversAndIsUndoneByTempSandbox)
{
    fs::path before = Sandbox::explicitRoot();
    // The observer outlives this test, so it counts into shared storage.
    auto told = std::make_shared<int>(0);
    Sandbox::shared().addRootObserver([told] { ++*told; });
    {
        qvs::test::TempSandbox temp;
        EXPECT_EQ(*told, 1);
        EXPECT_EQ(Sandbox::explicitRoot(), temp.root());
        Sandbox::shared().documents();
        EXPECT_TRUE(fs::exists(temp.root() / "Documents"));
        fs::path root = temp.root();
        {
            qvs::test::TempSandbox inner;
            EXPECT_EQ(Sandbox::shared().root(), inner.root());
        }
        EXPECT_EQ(Sandbox::shared().root(), root);
    }
    EXPECT_EQ(Sandbox::explicitRoot(), before);
    // Four moves: into temp, into inner, back to temp when inner ends, and back to the earlier
    // root when temp ends.
    EXPECT_EQ(*told, 4);
}
