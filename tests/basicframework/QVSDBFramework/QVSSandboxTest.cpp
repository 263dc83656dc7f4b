/*
 * Checks the folder paths of the sandbox, the operations on files and folders, the wording of the
 * disk cache size and the hooks of the image cache. The fixture gives a test its own temporary
 * root, which the path functions follow. QVSSandbox keeps some answers between calls, such as the
 * app path once found, so the fixture resets it after a test.
 */
#include "basicframework/QVSDBFramework/QVSSandbox.h"

#include "platform/foundation/Sandbox.h"
#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct QVSSandboxTest : ::testing::Test {
    qvs::test::TempSandbox temp;
    void TearDown() override { QVSSandbox::resetForTesting(); }

    std::string at(const char* relative) const { return (temp.root() / relative).string(); }
    // Creates the file or replaces its content, and needs the parent folder to exist already.
    static void write(const std::string& path, const std::string& bytes = "x")
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST(QVSSandboxSizeText, Table)
{
    // The unit changes just above 1024 bytes, and fractions are cut: 1025 and 2047 both give 1KB.
    // Megabytes start at 1000 KB, so 1024000 bytes read as 1MB while 1023999 still read as 999KB.
    // There is no larger unit here: 1.5 GiB stays 1536MB.
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0B"},
        {1, "1B"},
        {1024, "1024B"},
        {1025, "1KB"},
        {2047, "1KB"},
        {999 * 1024, "999KB"},
        {999 * 1024 + 1023, "999KB"},
        {1000 * 1024, "1MB"},
        {10 * 1024 * 1024, "10MB"},
        {1536ull * 1024 * 1024, "1536MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSSandbox::diskCacheSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(QVSSandboxTest, FoldersOfTheSandbox)
{
    // The three folders compared below sit directly in the library folder of the shared platform
    // sandbox.
    const fs::path library = qvs::Sandbox::shared().library();
    EXPECT_EQ(QVSSandbox::docPath(), qvs::Sandbox::shared().documents().string());
    const struct {
        std::string path;
        const char* name;
    } cases[] = {
        {QVSSandbox::libPrefPath(), "Preference"},
        {QVSSandbox::libCachePath(), "Caches"},
        {QVSSandbox::tmpPath(), "tmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, (library / c.name).string());
        EXPECT_TRUE(fs::is_directory(c.path)) << c.name;
    }
    // The upload file's folder is the app's own, not the system's temporary folder.
    EXPECT_NE(fs::path(QVSSandbox::tmpPath()), fs::temp_directory_path());
    EXPECT_EQ(fs::path(QVSSandbox::tmpPath()).parent_path(), library);
}

TEST_F(QVSSandboxTest, PathsFollowAMovedRoot)
{
    std::string first = QVSSandbox::docPath();
    // A second sandbox takes over as the shared root, so docPath() has to work out its answer on
    // each call instead of keeping the first.
    qvs::test::TempSandbox other;
    EXPECT_EQ(QVSSandbox::docPath(), (other.root() / "Documents").string());
    EXPECT_NE(QVSSandbox::docPath(), first);
}

TEST_F(QVSSandboxTest, AppPathIsTheFirstDotAppAtAnyDepthAndIsKept)
{
    EXPECT_FALSE(QVSSandbox::appPath());
    // Forgets whatever the unsuccessful search left behind, so the next call searches afresh.
    QVSSandbox::resetForTesting();
    fs::create_directories(at("b/c/Quvessa.app/inner"));
    // Sorts before the others but must not match, since ".app" has to be the whole extension.
    fs::create_directories(at("a.application"));
    write(at("z.app"));
    // Depth first, in name order: "b/c/Quvessa.app" comes before "z.app".
    EXPECT_EQ(QVSSandbox::appPath(), temp.root().string() + "/b/c/Quvessa.app");
    // This folder would now come first in name order, yet the path already found stays until the
    // reset.
    fs::create_directories(at("a/First.app"));
    EXPECT_EQ(QVSSandbox::appPath(), temp.root().string() + "/b/c/Quvessa.app");
    QVSSandbox::resetForTesting();
    EXPECT_EQ(QVSSandbox::appPath(), temp.root().string() + "/a/First.app");
}

TEST_F(QVSSandboxTest, TouchMakesFoldersAndTouchFileMakesEmptyFiles)
{
    const std::string file = at("file");
    write(file, "kept");
    EXPECT_TRUE(QVSSandbox::touch(file));  // a file is there: nothing is created
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 4u);

    EXPECT_TRUE(QVSSandbox::touch(at("x/y/z")));
    EXPECT_TRUE(fs::is_directory(at("x/y/z")));
    // A folder cannot be made below a regular file, so the call reports failure.
    EXPECT_FALSE(QVSSandbox::touch(at("file/below-a-file")));

    // The folder x exists from the step above; touchFile makes the file but not missing parents,
    // as the last case shows.
    EXPECT_TRUE(QVSSandbox::touchFile(at("x/empty")));
    EXPECT_TRUE(fs::is_regular_file(at("x/empty")));
    EXPECT_EQ(fs::file_size(at("x/empty")), 0u);
    EXPECT_TRUE(QVSSandbox::touchFile(file));
    EXPECT_EQ(fs::file_size(file), 4u);
    EXPECT_FALSE(QVSSandbox::touchFile(at("missing/folder/file")));

    EXPECT_TRUE(QVSSandbox::isFileExist(file));
    // Folders count as existing too, despite the name.
    EXPECT_TRUE(QVSSandbox::isFileExist(at("x")));
    EXPECT_FALSE(QVSSandbox::isFileExist(at("nothing")));
    EXPECT_FALSE(QVSSandbox::isFileExist(""));
}

TEST_F(QVSSandboxTest, DeleteFolderRemovesSubFoldersThenTheFolder)
{
    fs::create_directories(at("cache/sub/deeper"));
    write(at("cache/a.json"));
    write(at("cache/sub/b.json"));
    write(at("cache/sub/deeper/c.json"));
    EXPECT_TRUE(QVSSandbox::deleteFolder(at("cache")));
    EXPECT_FALSE(fs::exists(at("cache")));

    // The folder is gone by now, and deleting something missing answers false.
    EXPECT_FALSE(QVSSandbox::deleteFolder(at("cache")));
    EXPECT_FALSE(QVSSandbox::deleteFolder(""));
}

TEST_F(QVSSandboxTest, DeleteFile)
{
    write(at("one"));
    EXPECT_TRUE(QVSSandbox::deleteFile(at("one")));
    EXPECT_FALSE(fs::exists(at("one")));
    EXPECT_FALSE(QVSSandbox::deleteFile(at("one")));
    fs::create_directories(at("dir/sub"));
    // deleteFile also takes a folder together with what is inside it.
    EXPECT_TRUE(QVSSandbox::deleteFile(at("dir")));
    EXPECT_FALSE(fs::exists(at("dir")));
}

TEST_F(QVSSandboxTest, DiskCacheThroughTheRegisteredImageCache)
{
    // With no image cache registered the size is zero, and clearing calls back at once, so a
    // caller never waits for an answer.
    EXPECT_EQ(QVSSandbox::getDiskCacheSize(), "0B");
    bool called = false;
    QVSSandbox::clearDiskCache([&] { called = true; });
    EXPECT_TRUE(called);

    std::uint64_t size = 1025;
    std::vector<std::string> steps;
    std::function<void()> pending;
    // The hooks give the size, clear the memory and clear the disk. The last one receives the
    // completion and may run it later; here it is parked in pending.
    QVSSandbox::setImageCache({
        [&] { return size; },
        [&] { steps.push_back("memory"); },
        [&](std::function<void()> done) {
            steps.push_back("disk");
            pending = std::move(done);
        },
    });
    EXPECT_EQ(QVSSandbox::getDiskCacheSize(), "1KB");
    QVSSandbox::clearDiskCache([&] { steps.push_back("callback"); });
    // The memory is cleared before the disk, and the callback has not run because the disk hook
    // has not reported completion.
    EXPECT_EQ(steps, (std::vector<std::string>{"memory", "disk"}));
    size = 0;
    pending();  // the disk is emptied later, on the cache's own time
    EXPECT_EQ(steps, (std::vector<std::string>{"memory", "disk", "callback"}));
    EXPECT_EQ(QVSSandbox::getDiskCacheSize(), "0B");
}
