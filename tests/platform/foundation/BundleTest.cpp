/*
 * Checks what the bundle reads from its Info.json and which resource names it resolves to a path.
 * All tests share the one object from Bundle::main(), so a test that moves its resource path has
 * to put it back before it ends. Keys that are absent, of another type or in an unreadable file
 * give an empty text.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/AtomicFile.h"
#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using qvs::Bundle;

TEST(Bundle, InfoValuesOfThePackage)
{
    Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.infoString("CFBundleIdentifier"), "com.quvessa.app");
    EXPECT_EQ(bundle.infoString("CFBundleVersion"), "1.0.0");
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), "1.0.0");
    EXPECT_EQ(bundle.infoString("NoSuchKey"), "");
}

TEST(Bundle, PathForResource)
{
    Bundle& bundle = Bundle::main();
    const fs::path& resources = bundle.resourcePath();
    // The type is the file's extension: "settings" with "json" and "settings.json" with no type
    // name the same file, while "settings" alone matches nothing. The last two names must not lead
    // out of the folder; joining an absolute name to a std::filesystem path would replace the
    // folder altogether.
    const struct {
        const char* name;
        const char* type;
        bool found;
    } cases[] = {
        {"settings", "json", true},
        {"settings.json", "", true},
        {"settings", "", false},
        {"settings", "plist", false},
        {"", "json", false},
        {"../resources/settings", "json", false},
        {"/etc/passwd", "", false},
    };
    for (const auto& c : cases) {
        auto path = bundle.pathForResource(c.name, c.type);
        EXPECT_EQ(path.has_value(), c.found) << c.name << " . " << c.type;
        if (path) {
            EXPECT_EQ(fs::path(*path).parent_path(), resources);
        }
    }
}

TEST(Bundle, BrokenInfoFileGivesEmptyValues)
{
    qvs::test::TempSandbox temp;
    Bundle& bundle = Bundle::main();
    // The text stops after the second key's colon, so it does not parse as a whole.
    ASSERT_TRUE(qvs::writeFileAtomically(temp.root() / "Info.json", "{\"CFBundleVersion\": 12, \"CFBundleIdentifier\":"));
    bundle.setResourcePath(temp.root());
    EXPECT_EQ(bundle.infoString("CFBundleIdentifier"), "");
    ASSERT_TRUE(qvs::writeFileAtomically(temp.root() / "Info.json", "{\"CFBundleVersion\": 12, \"CFBundleIdentifier\": \"x.y\"}"));
    // Setting the same path again makes the bundle take up the rewritten file.
    bundle.setResourcePath(temp.root());
    EXPECT_EQ(bundle.infoString("CFBundleVersion"), "");  // not a text
    EXPECT_EQ(bundle.infoString("CFBundleIdentifier"), "x.y");
    // An empty path brings back the package's own folder, which the other tests rely on.
    bundle.setResourcePath({});
    EXPECT_EQ(bundle.infoString("CFBundleIdentifier"), "com.quvessa.app");
}
